// The library's face: Analyser over the chain and the forms.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include <qor/qor.h>
#include "dict/kana.h"
#include "lib/chain.h"
#include "lib/markup.h"
#include "lib/ruby.h"
#include "lib/worker.h"
#include "output/kana.h"
#include "output/words.h"

namespace qor {

Analyser::Analyser(std::shared_ptr<const detail::Tables> tables, bool aozora, bool markup)
    : tables_(std::move(tables)), aozora_(aozora), markup_(markup) {}

Result<Analyser> Analyser::open(const Options& options) {
  detail::TableOptions table_options;
  table_options.directory = options.tables;
  table_options.words = options.words;
  table_options.user_dictionary = options.user_dictionary;
  detail::Loaded loaded = detail::load_tables(table_options);
  if (!loaded.tables) return Result<Analyser>::failure(loaded.error);
  return Analyser(std::move(loaded.tables), options.aozora, options.markup);
}

namespace {

std::string invalid(std::size_t line, std::size_t offset) {
  return "invalid UTF-8 in line " + std::to_string(line) + " at byte offset " +
         std::to_string(offset);
}

char column(unsigned char b) { return static_cast<char>(b); }

// How many bytes a UTF-8 byte order mark takes at the start of the text: a text read from a
// file that editors on Windows wrote may start with one, which marks the charset and is no
// character of it (qor drops it from a file's start too). Offsets stay those of the text given.
std::size_t byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

// One line's records as the chain left them, with each record's text and reading in UTF-8
// and the offset of its bytes in the text, and the words the word stage found in it.
struct LineRecords {
  std::span<const reading::MojiBuf> records;
  std::span<const formats::FoundWord> found;
  std::vector<std::string> texts, readings;
  std::vector<std::size_t> offsets;
  std::size_t number = 0;  // from 1
};

// Runs the chain over each line of UTF-8 text and hands the line to `f`, its words with their
// dictionary forms when `lemmas`. Gives the message for invalid UTF-8, or none.
template <class F>
std::optional<std::string> each_line(const detail::Tables& tables, bool aozora, bool markup,
                                     bool lemmas, std::string_view text, F&& f) {
  detail::Chain chain(tables);
  chain.keep_words(true, lemmas);
  detail::Transcoder transcoder(*tables.charsets);
  detail::Line line;
  LineRecords out;
  std::size_t at = byte_order_mark(text);
  unsigned long replaced = 0;
  std::string sjis, utf8;
  std::vector<words::GivenWord> given;
  std::vector<std::size_t> origin, given_offsets;
  detail::MarkupState markup_state;
  detail::RubyMemory ruby_memory;
  // The bytes a record's character takes in the text.
  const auto size_of = [&](const reading::MojiBuf& r) {
    sjis.clear();
    output::append_character(r, sjis);
    utf8.clear();
    transcoder.encode(detail::OutCode::kUtf8, sjis, line.carried, utf8, replaced);
    return utf8.size();
  };
  for (out.number = 1; at < text.size(); ++out.number) {
    std::size_t end = text.find('\n', at);
    const bool had_lf = end != std::string_view::npos;
    if (!had_lf) end = text.size();
    std::string_view body = text.substr(at, end - at);
    if (had_lf && !body.empty() && body.back() == '\r') body.remove_suffix(1);
    if (const auto bad = transcoder.decode(detail::InCode::kUtf8, body, line)) {
      return invalid(out.number, at + *bad);
    }
    // Markup is one record each, whose text is the markup's bytes.
    if (markup) detail::carry_markup(line, *tables.charsets, markup_state);
    given.clear();
    if (aozora) {
      detail::carry_annotations(line, *tables.charsets);
      // Where each character stands in the text before the ruby is taken out of it.
      given_offsets.clear();
      std::size_t offset = at;
      for (const reading::MojiBuf& r : line.view()) {
        given_offsets.push_back(offset);
        offset += size_of(r);
      }
      given = detail::take_ruby(line, &origin);
      ruby_memory.apply(line.view(), given);
    }
    chain.analyse(line.view(), !line.carried.empty(), given);
    out.records = line.view();
    out.found = chain.found_words();
    const std::size_t n = out.records.size();
    out.texts.resize(n);
    out.readings.resize(n);
    out.offsets.resize(n);
    std::size_t offset = at;
    for (std::size_t k = 0; k < n; ++k) {
      const reading::MojiBuf& r = out.records[k];
      sjis.clear();
      output::append_character(r, sjis);
      out.texts[k].clear();
      transcoder.encode(detail::OutCode::kUtf8, sjis, line.carried, out.texts[k], replaced);
      sjis.clear();
      output::append_hiragana_reading(r, sjis);
      out.readings[k].clear();
      transcoder.encode(detail::OutCode::kUtf8, sjis, line.carried, out.readings[k], replaced);
      out.offsets[k] = aozora ? given_offsets[origin[k]] : offset;
      // Every character comes back as it was given (CP932 holds it, or it is carried), so
      // its bytes in the text are those of its text here.
      offset += out.texts[k].size();
    }
    f(std::as_const(out));
    at = had_lf ? end + 1 : end;
  }
  return std::nullopt;
}

}  // namespace

Result<std::vector<Character>> Analyser::analyse(std::string_view text) const {
  std::vector<Character> result;
  const auto bad = each_line(*tables_, aozora_, markup_, false, text, [&](const LineRecords& line) {
    for (std::size_t k = 0; k < line.records.size(); ++k) {
      const reading::MojiBuf& r = line.records[k];
      result.push_back({line.texts[k], line.readings[k], column(r.k_c), column(r.seg),
                        column(r.p_o_s), column(r.conj), line.number, line.offsets[k],
                        line.texts[k].size()});
    }
  });
  if (bad) return Result<std::vector<Character>>::failure(*bad);
  return result;
}

Result<std::vector<Word>> Analyser::words(std::string_view text) const {
  std::vector<Word> result;
  detail::Transcoder transcoder(*tables_->charsets);
  std::string sjis;
  unsigned long replaced = 0;
  // Codes as UTF-8 (no carried character is among a dictionary word's).
  const auto utf8_of = [&](const formats::Codes& codes) {
    sjis.clear();
    for (const formats::Code c : codes) dict::put_code(sjis, c);
    std::string out;
    transcoder.encode(detail::OutCode::kUtf8, sjis, {}, out, replaced);
    return out;
  };
  // What the word stage says of its word `f` of the line, which opens `word`.
  const auto describe = [&](Word& word, const LineRecords& line, const formats::FoundWord& f) {
    const auto index = static_cast<std::size_t>(&f - line.found.data());
    const std::size_t end = std::min<std::size_t>(
        index + 1 < line.found.size() ? line.found[index + 1].start : line.records.size(),
        line.records.size());
    const auto records = line.records.subspan(f.start, end - f.start);
    word.word_class = output::found_class(
        f, !records.empty() && std::all_of(records.begin(), records.end(), output::is_mark));
    word.form = formats::form_name(f.form);
    word.lemma = utf8_of(f.lemma);
    word.lemma_reading = utf8_of(f.lemma_reading);
  };
  const auto bad = each_line(*tables_, aozora_, markup_, true, text, [&](const LineRecords& line) {
    // A line's records carry word ends or none (without the word stage): cut as the words
    // form cuts them.
    const bool marked = std::any_of(line.records.begin(), line.records.end(),
                                    [](const reading::MojiBuf& r) { return r.seg == '1'; });
    std::optional<Word> open;
    std::size_t next_found = 0;
    const auto close = [&] {
      // A base form, a word that does not conjugate, or one the dictionary has no base of is
      // its own dictionary form.
      if (!open->word_class.empty() && open->lemma.empty()) {
        open->lemma = open->text;
        open->lemma_reading = open->reading;
      }
      result.push_back(std::move(*open));
      open.reset();
    };
    for (std::size_t k = 0; k < line.records.size(); ++k) {
      const reading::MojiBuf& r = line.records[k];
      if (open && output::word_ends_before(r, marked)) close();
      if (!open) {
        open = Word{{}, {}, ' ', ' ', line.number, line.offsets[k], 0, {}, {}, {}, {}};
        if (const formats::FoundWord* f = formats::found_at(line.found, next_found, k)) {
          describe(*open, line, *f);
        }
      }
      open->text += line.texts[k];
      open->reading += line.readings[k].empty() ? line.texts[k] : line.readings[k];
      open->pos = column(r.p_o_s);
      open->conj = column(r.conj);
      open->length = line.offsets[k] + line.texts[k].size() - open->offset;
      if (output::word_ends_after(r, marked)) close();
    }
    if (open) close();
  });
  if (bad) return Result<std::vector<Word>>::failure(*bad);
  return result;
}

Result<std::string> Analyser::format(std::string_view text, std::string_view form) const {
  const auto chosen = output::form_from_name(form);
  if (!chosen) return Result<std::string>::failure("no form named " + std::string(form));
  detail::Layout layout{*chosen, detail::OutCode::kUtf8};
  layout.ruby = aozora_;
  layout.markup = markup_;
  detail::Worker worker(*tables_, layout);
  std::string out = worker.head();
  const std::size_t mark = byte_order_mark(text);
  if (const auto bad = worker.lines(text.substr(mark), detail::InCode::kUtf8, 1, {}, out)) {
    return Result<std::string>::failure(
        invalid(static_cast<std::size_t>(bad->line), mark + bad->offset));
  }
  return out + worker.tail();
}

std::vector<std::string> Analyser::forms() {
  std::vector<std::string> names;
  for (const output::FormName& f : output::form_names()) names.emplace_back(f.name);
  return names;
}

}  // namespace qor
