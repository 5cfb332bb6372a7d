// The user dictionary: CSV records parsed byte by byte (the quote, the comma and the line end
// are never a trail byte of Shift-JIS, so one parser serves both character sets), each field
// then converted to Shift-JIS codes and checked, and the word's forms made as the word
// dictionary's builder makes them.
#include "words/user_dictionary.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "dict/align.h"
#include "dict/kana.h"
#include "dict/wordgen.h"
#include "platform/io.h"

namespace words {

using formats::Codes;
using formats::WordSpec;

namespace {
std::string located(const std::string& file, std::size_t line, const std::string& problem) {
  std::string s = file;
  if (line != 0) {
    s += ':';
    s += std::to_string(line);
  }
  s += ": ";
  s += problem;
  return s;
}
}  // namespace

UserDictionaryError::UserDictionaryError(std::string file_name, std::size_t line_number,
                                         std::string what_problem)
    : std::runtime_error(located(file_name, line_number, what_problem)),
      file(std::move(file_name)),
      line(line_number),
      problem(std::move(what_problem)) {}

std::vector<std::uint8_t> front_loaded_shares(const Codes& surface, const Codes& reading) {
  return dict::share_out(surface, reading);
}

Aligner dictionary_aligner(const formats::WordDictionary& dictionary) {
  auto table = std::make_shared<const dict::KanjiTable>(dict::kanji_table(dictionary));
  return [table, lookup = dict::lookup_in(*table)](const Codes& surface, const Codes& reading) {
    return dict::word_shares(surface, reading, lookup).share;
  };
}

namespace {

constexpr std::size_t kLongest = 255;  // characters of a surface, kana of a reading

// UTF-8 to Shift-JIS (Microsoft's code page, which also has the NEC and IBM characters
// Windows files use) through glibc's iconv.
class Utf8ToSjis {
 public:
  Utf8ToSjis() : cd_(iconv_open("CP932", "UTF-8")) {}
  Utf8ToSjis(const Utf8ToSjis&) = delete;
  Utf8ToSjis& operator=(const Utf8ToSjis&) = delete;
  ~Utf8ToSjis() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // None when the text holds a character Shift-JIS has no code for.
  std::optional<std::string> convert(std::string_view utf8) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(utf8.size() + 4, '\0');  // no character is longer in Shift-JIS
    char* src = const_cast<char*>(utf8.data());
    std::size_t left = utf8.size(), room = out.size();
    char* dst = out.data();
    if (iconv(cd_, &src, &left, &dst, &room) == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - room);
    return out;
  }

 private:
  iconv_t cd_;
};

// Whether the bytes are well-formed UTF-8: iconv reads them as UTF-8, the output thrown away.
bool valid_utf8(std::span<const unsigned char> bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes.data()));
  std::size_t left = bytes.size();
  bool ok = true;
  char buffer[1 << 14];
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;  // EILSEQ, or EINVAL: a sequence cut off at the end
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Shift-JIS bytes as codes; none when a byte is no Shift-JIS (0x80, 0xA0, 0xFD-0xFF, a lead
// byte without its trail byte).
std::optional<Codes> sjis_codes(std::string_view s) {
  Codes out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (is_lead(b)) {
      if (i + 1 >= s.size() || !is_trail(static_cast<unsigned char>(s[i + 1]))) return std::nullopt;
      out.push_back(static_cast<formats::Code>(b << 8 | static_cast<unsigned char>(s[i + 1])));
      ++i;
    } else if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
      out.push_back(b);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

struct Record {
  std::size_t line = 0;  // where it starts
  std::vector<std::string> fields;
};

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// RFC 4180 records over the bytes, comments and blank lines skipped.
class CsvReader {
 public:
  CsvReader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  // False at the end of the text.
  bool next(Record& record) {
    for (;;) {
      if (at_ >= text_.size()) return false;
      // A comment or a blank line is skipped whole.
      std::size_t p = at_;
      while (p < text_.size() && is_blank(static_cast<unsigned char>(text_[p]))) ++p;
      const bool empty = p >= text_.size() || text_[p] == '\n' ||
                         (text_[p] == '\r' && p + 1 < text_.size() && text_[p + 1] == '\n');
      if (empty || text_[p] == '#') {
        skip_line();
        continue;
      }
      break;
    }
    record.line = line_;
    record.fields.clear();
    for (;;) {
      record.fields.push_back(field(record.line));
      if (at_ >= text_.size()) return true;
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      end_of_line();  // field() stops only at a comma, a line end or the end of the text
      return true;
    }
  }

 private:
  void skip_line() {
    while (at_ < text_.size() && text_[at_] != '\n') ++at_;
    if (at_ < text_.size()) {
      ++at_;
      ++line_;
    }
  }
  bool at_line_end() const {
    return text_[at_] == '\n' ||
           (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n');
  }
  void end_of_line() {
    if (text_[at_] == '\r') ++at_;
    ++at_;
    ++line_;
  }
  [[noreturn]] void fail(std::size_t line, const char* problem) const {
    throw UserDictionaryError(name_, line, problem);
  }

  std::string field(std::size_t record_line) {
    while (at_ < text_.size() && is_blank(static_cast<unsigned char>(text_[at_]))) ++at_;
    std::string out;
    if (at_ < text_.size() && text_[at_] == '"') {
      ++at_;
      for (;;) {
        if (at_ >= text_.size()) fail(record_line, "a quoted field is not closed");
        const char c = text_[at_++];
        if (c == '"') {
          if (at_ < text_.size() && text_[at_] == '"') {
            out.push_back('"');
            ++at_;
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        out.push_back(c);
      }
      while (at_ < text_.size() && is_blank(static_cast<unsigned char>(text_[at_]))) ++at_;
      if (at_ < text_.size() && text_[at_] != ',' && !at_line_end()) {
        fail(record_line, "text follows a closing quote");
      }
      return out;
    }
    while (at_ < text_.size() && text_[at_] != ',' && !at_line_end()) {
      if (text_[at_] == '"') fail(line_, "a quote inside a field that does not start with one");
      out.push_back(text_[at_++]);
    }
    while (!out.empty() && is_blank(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

// The shares `align` gives, or the front-loaded ones where they do not fit the word.
std::vector<std::uint8_t> shares_of(const Aligner& align, const Codes& surface,
                                    const Codes& reading) {
  std::vector<std::uint8_t> s = align(surface, reading);
  std::size_t sum = 0;
  for (const std::uint8_t b : s) sum += b & formats::kShareLength;
  if (s.size() != surface.size() || sum != reading.size())
    return front_loaded_shares(surface, reading);
  return s;
}

class Loader {
 public:
  Loader(const std::string& name, const Aligner& align, bool utf8)
      : name_(name), align_(align), utf8_(utf8) {
    if (utf8_ && !to_sjis_.ok()) {
      throw UserDictionaryError(name_, 0, "iconv cannot convert UTF-8 to Shift-JIS here");
    }
  }

  void add(const Record& r, std::vector<WordSpec>& out) {
    line_ = r.line;
    if (r.fields.size() < 2 || r.fields.size() > 3) {
      fail("expected surface,reading[,tag] but found " + std::to_string(r.fields.size()) +
           (r.fields.size() == 1 ? " field" : " fields"));
    }
    const Codes surface = text(r.fields[0], "the surface");
    if (surface.empty()) fail("the surface is empty");
    for (const formats::Code c : surface) {
      if (c < 0x20 || c == 0x7F) fail("the surface holds a control character");
    }
    if (surface.size() > kLongest) fail("the surface is longer than 255 characters");
    const Codes raw_reading = text(r.fields[1], "the reading");
    if (raw_reading.empty()) fail("the reading is empty");
    for (const formats::Code c : raw_reading) {
      if (!dict::is_kana(c)) fail("the reading is not kana");
    }
    if (raw_reading.size() > kLongest) fail("the reading is longer than 255 kana");
    const Codes reading = dict::to_hiragana(raw_reading);

    const std::string tag = r.fields.size() == 3 && !r.fields[2].empty() ? r.fields[2] : "n";
    const auto conjugates = dict::conjugation_class(tag);
    const auto word_class = conjugates ? conjugates : dict::tag_class(tag);
    if (!word_class) fail("unknown tag \"" + printable(tag) + "\"");

    const std::vector<std::uint8_t> shares = shares_of(align_, surface, reading);
    if (!conjugates) {
      out.push_back(
          {surface, reading, shares, *word_class, formats::kUser, formats::WordForm::base, 0, 0});
      return;
    }
    std::vector<dict::Inflected> forms = dict::inflect(surface, reading, tag);
    if (forms.empty()) fail("the word does not end as a word tagged " + tag + " does");
    for (dict::Inflected& f : forms) {
      std::optional<std::vector<std::uint8_t>> s = dict::form_shares(surface, shares, f);
      if (!s) s = shares_of(align_, f.surface, f.reading);
      out.push_back({std::move(f.surface), std::move(f.reading), std::move(*s), *word_class,
                     formats::kUser, f.form, 0, 0});
    }
  }

 private:
  [[noreturn]] void fail(const std::string& problem) const {
    throw UserDictionaryError(name_, line_, problem);
  }

  // A field as Shift-JIS codes.
  Codes text(const std::string& field, const char* what) {
    std::optional<Codes> codes;
    if (utf8_) {
      const std::optional<std::string> sjis = to_sjis_.convert(field);
      if (!sjis) fail(std::string(what) + " holds a character Shift-JIS has no code for");
      codes = sjis_codes(*sjis);
    } else {
      codes = sjis_codes(field);
    }
    if (!codes) fail(std::string(what) + " holds bytes that are not Shift-JIS");
    return *codes;
  }

  // A tag as it can be shown in a message: ASCII kept, any other byte as \xNN.
  static std::string printable(std::string_view s) {
    std::string out;
    for (const char ch : s) {
      const auto b = static_cast<unsigned char>(ch);
      if (b >= 0x20 && b < 0x7F) {
        out.push_back(ch);
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
      }
    }
    return out;
  }

  const std::string& name_;
  const Aligner& align_;
  bool utf8_;
  Utf8ToSjis to_sjis_;
  std::size_t line_ = 0;
};

}  // namespace

std::vector<WordSpec> parse_user_dictionary(std::span<const unsigned char> bytes,
                                            const std::string& name, const Aligner& align) {
  // Ctrl-Z ends a DOS text file; a byte-order mark only says the file is UTF-8.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == platform::kCtrlZ) {
      bytes = bytes.first(i);
      break;
    }
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes = bytes.subspan(3);
  }
  bool high = false;
  for (const unsigned char b : bytes) high = high || b >= 0x80;
  const bool utf8 = high && valid_utf8(bytes);

  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  CsvReader csv(text, name);
  Loader loader(name, align, utf8);
  std::vector<WordSpec> out;
  Record r;
  while (csv.next(r)) loader.add(r, out);
  return out;
}

std::vector<WordSpec> load_user_dictionary(const std::string& path, const Aligner& align) {
  std::optional<platform::Reader> file;
  switch (platform::Reader::open_table(path, platform::Mode::kBinary, file)) {
    case platform::TableOpen::kOpened:
      break;
    case platform::TableOpen::kAbsent:
      throw UserDictionaryError(path, 0, std::strerror(errno));
    case platform::TableOpen::kRefused:
      throw UserDictionaryError(
          path, 0, errno == EFBIG ? "the file is larger than 2 GiB" : "not a regular file");
  }
  const std::optional<std::string> bytes = file->read_all();
  // Short of the end, the read was cut by an interrupt: a part of the file is no dictionary.
  if (!bytes || file->error() || !file->eof()) {
    throw UserDictionaryError(path, 0, "the file cannot be read");
  }
  return parse_user_dictionary(
      {reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()}, path, align);
}

CompiledUserDictionary CompiledUserDictionary::load(const std::string& path, const Aligner& align) {
  CompiledUserDictionary out;
  std::size_t skipped = 0;
  out.bytes_ = formats::build_word_dictionary(load_user_dictionary(path, align), {}, &skipped);
  // Every entry was checked to fit the format, so the builder leaves none out.
  out.dictionary_ = formats::WordDictionary::from_bytes(out.bytes_);
  if (skipped != 0 || !out.dictionary_) {
    throw UserDictionaryError(path, 0, "its words do not fit the word dictionary format");
  }
  return out;
}

}  // namespace words
