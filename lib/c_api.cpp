// The C interface (include/qor/qor_c.h) over the library's C++ one. Nothing thrown may cross
// into C: each call catches what the C++ side throws (only memory running out, in practice)
// and reports it as an error.
#include "qor/qor_c.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qor/qor.h"

struct qor_analyser {
  qor::Analyser analyser;
};

namespace {

// A NUL-terminated copy in memory qor_free() frees, or nullptr when there is none to be had.
char* copy(std::string_view s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p == nullptr) return nullptr;
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

void report(char** error, std::string_view message) {
  if (error != nullptr) *error = copy(message);
}

// Runs one call: its failures, thrown or returned, become the error and nullptr.
template <class F>
auto guarded(char** error, F&& call) -> decltype(call()) {
  if (error != nullptr) *error = nullptr;
  try {
    return call();
  } catch (const std::bad_alloc&) {
    report(error, "out of memory");
  } catch (const std::exception& e) {
    report(error, e.what());
  }
  return nullptr;
}

std::string_view view(const char* text, std::size_t length) {
  return text == nullptr ? std::string_view() : std::string_view(text, length);
}

// The structs and, after them, the strings they point to, in one block, so that one qor_free()
// frees all: `fill(item, value, put)` sets an item's fields, its strings through put(string,
// field), whose bytes `string_bytes(value)` gives beforehand.
template <class Item, class Value, class Bytes, class Fill>
Item* pack(const std::vector<Value>& values, std::size_t* count, Bytes string_bytes, Fill fill) {
  std::size_t bytes = values.size() * sizeof(Item);
  for (const Value& v : values) bytes += string_bytes(v);
  // One byte at least, so that an empty text still gives a block rather than the nullptr of
  // a failure.
  auto* block = static_cast<char*>(std::malloc(bytes == 0 ? 1 : bytes));
  if (block == nullptr) throw std::bad_alloc();
  auto* items = reinterpret_cast<Item*>(block);
  char* strings = block + values.size() * sizeof(Item);
  const auto put = [&](const std::string& s, const char*& field) {
    std::memcpy(strings, s.c_str(), s.size() + 1);
    field = strings;
    strings += s.size() + 1;
  };
  for (std::size_t i = 0; i < values.size(); ++i) fill(items[i], values[i], put);
  if (count != nullptr) *count = values.size();
  return items;
}

// Characters and words: their text and reading, codes and span are copied here; `fields(item,
// value)` sets the rest from the C++ value.
template <class Item, class Value, class Fields>
Item* pack_spans(const std::vector<Value>& values, std::size_t* count, Fields fields) {
  return pack<Item>(
      values, count, [](const Value& v) { return v.text.size() + 1 + v.reading.size() + 1; },
      [&](Item& item, const Value& v, const auto& put) {
        put(v.text, item.text);
        put(v.reading, item.reading);
        item.pos = v.pos;
        item.conj = v.conj;
        item.line = v.line;
        item.offset = v.offset;
        item.length = v.length;
        fields(item, v);
      });
}

// What one of the analyser's calls gives (`call(analyser)`, a Result of a list), packed by
// `packed(list, count)`; a missing analyser or a failed call gives nullptr and the reason.
template <class Item, class Call, class Packed>
Item* listed(const qor_analyser* analyser, std::size_t* count, char** error, Call call,
             Packed packed) {
  return guarded(error, [&]() -> Item* {
    if (analyser == nullptr) {
      report(error, "no analyser given");
      return nullptr;
    }
    auto got = call(analyser->analyser);
    if (!got) {
      report(error, got.error());
      return nullptr;
    }
    return packed(*got, count);
  });
}

}  // namespace

extern "C" {

const char* qor_version(void) { return QOR_VERSION; }

qor_analyser* qor_open(const char* tables, int words, const char* user_dictionary, char** error) {
  return qor_open_with(tables, words, user_dictionary, 0, error);
}

qor_analyser* qor_open_with(const char* tables, int words, const char* user_dictionary,
                            unsigned ways, char** error) {
  return guarded(error, [&]() -> qor_analyser* {
    qor::Options options;
    if (tables != nullptr) options.tables = tables;
    options.words = words != 0;
    if (user_dictionary != nullptr) options.user_dictionary = user_dictionary;
    options.aozora = (ways & QOR_AOZORA) != 0;
    options.markup = (ways & QOR_MARKUP) != 0;
    auto opened = qor::Analyser::open(options);
    if (!opened) {
      report(error, opened.error());
      return nullptr;
    }
    return new qor_analyser{std::move(*opened)};
  });
}

void qor_close(qor_analyser* analyser) { delete analyser; }

char* qor_format(const qor_analyser* analyser, const char* text, std::size_t length,
                 const char* form, std::size_t* result_length, char** error) {
  return guarded(error, [&]() -> char* {
    if (analyser == nullptr || form == nullptr) {
      report(error, "no analyser or no form given");
      return nullptr;
    }
    auto formatted = analyser->analyser.format(view(text, length), form);
    if (!formatted) {
      report(error, formatted.error());
      return nullptr;
    }
    char* out = copy(*formatted);
    if (out == nullptr) throw std::bad_alloc();
    if (result_length != nullptr) *result_length = formatted->size();
    return out;
  });
}

qor_character* qor_characters(const qor_analyser* analyser, const char* text, std::size_t length,
                              std::size_t* count, char** error) {
  return listed<qor_character>(
      analyser, count, error,
      [&](const qor::Analyser& a) { return a.analyse(view(text, length)); },
      [](const std::vector<qor::Character>& list, std::size_t* n) {
        return pack_spans<qor_character>(list, n, [](qor_character& c, const qor::Character& v) {
          c.kind = v.kind;
          c.seg = v.seg;
        });
      });
}

qor_word* qor_words(const qor_analyser* analyser, const char* text, std::size_t length,
                    std::size_t* count, char** error) {
  return listed<qor_word>(
      analyser, count, error, [&](const qor::Analyser& a) { return a.words(view(text, length)); },
      [](const std::vector<qor::Word>& list, std::size_t* n) {
        return pack_spans<qor_word>(list, n, [](qor_word&, const qor::Word&) {});
      });
}

qor_word_info* qor_word_infos(const qor_analyser* analyser, const char* text, std::size_t length,
                              std::size_t* count, char** error) {
  return listed<qor_word_info>(
      analyser, count, error, [&](const qor::Analyser& a) { return a.words(view(text, length)); },
      [](const std::vector<qor::Word>& list, std::size_t* n) {
        return pack<qor_word_info>(
            list, n,
            [](const qor::Word& w) {
              return w.word_class.size() + w.form.size() + w.lemma.size() + w.lemma_reading.size() +
                     4;
            },
            [](qor_word_info& item, const qor::Word& w, const auto& put) {
              put(w.word_class, item.word_class);
              put(w.form, item.form);
              put(w.lemma, item.lemma);
              put(w.lemma_reading, item.lemma_reading);
            });
      });
}

const char* const* qor_forms(void) {
  // Made once, on the first call (thread-safe as any static), and kept for the program's life.
  static const std::vector<std::string> names = qor::Analyser::forms();
  static const std::vector<const char*> list = [] {
    std::vector<const char*> l;
    for (const std::string& n : names) l.push_back(n.c_str());
    l.push_back(nullptr);
    return l;
  }();
  return list.data();
}

void qor_free(void* block) { std::free(block); }

}  // extern "C"
