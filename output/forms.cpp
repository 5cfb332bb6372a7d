// text, kana, tsv and json, and the list of every form: how records become the text the user
// reads.
#include "output/forms.h"

#include <cstdio>
#include <string>
#include <utility>

#include "output/escape.h"
#include "output/grades.h"
#include "output/kana.h"
#include "output/markup.h"
#include "output/romaji.h"
#include "output/running.h"
#include "output/words.h"

namespace output {
namespace {

// melko2 works on sentences of at most this many records; json keeps its sentences.
constexpr std::size_t kSentenceRecords = 1024;

// 漢字（かんじ）を読（よ）む。: every run of records with a reading is followed by the
// run's reading; a record without one ends the run, so a reading always belongs to the
// characters right before it. With a grade level, a run keeps its reading only when one of
// its kanji is not graded at or below the level.
class TextForm : public FormBase {
 public:
  TextForm() = default;
  TextForm(const Grades* grades, int level)
      : grades_(grades), level_(grades ? level : 0), needed_(level_ == 0) {}
  void put(const reading::MojiBuf& r, std::string& text) {
    if (has_reading(r)) {
      append_character(r, text);
      append_hiragana_reading(r, reading_);
      if (!needed_ && r.k_c == 'L') {
        needed_ = above_level(grades_->grade(r.i_r[0] << 8 | r.i_r[1]), level_);
      }
      return;
    }
    close_line(text);
    append_character(r, text);
  }
  void close_line(std::string& text) {
    if (reading_.empty()) return;
    if (needed_) {
      text += "\x81\x69";  // （
      text += reading_;
      text += "\x81\x6A";  // ）
    }
    reading_.clear();
    needed_ = level_ == 0;
  }

 private:
  std::string reading_;
  const Grades* grades_ = nullptr;
  int level_ = 0;
  bool needed_ = true;  // a kanji of the run is above the level
};

class KanaForm : public FormBase {
 public:
  // What one record gives at most: its eight reading bytes.
  static constexpr std::size_t kMostBytes = sizeof(reading::MojiBuf::read);
  char* put_raw(const reading::MojiBuf& r, char* out) {
    return has_reading(r) ? put_hiragana_reading(r, out) : put_character(r, out);
  }
  void put(const reading::MojiBuf& r, std::string& text) {
    char bytes[kMostBytes];
    text.append(bytes, static_cast<std::size_t>(put_raw(r, bytes) - bytes));
  }
  void close_line(std::string&) {}
};

}  // namespace

bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Appends Shift-JIS text with the single-byte characters that the format cannot hold as
// they are escaped. Only whole single-byte characters are looked at, never trail bytes.
void append_escaped(std::string_view sjis, Quoting q, std::string& out) {
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (is_lead(b) && i + 1 < sjis.size() && is_trail(static_cast<unsigned char>(sjis[i + 1]))) {
      out += sjis.substr(i, 2);
      ++i;
      continue;
    }
    if (is_lead(b)) {
      // A first half with no second half: taken as it is, it would swallow the next byte (a
      // tab, a control byte, the backslash of an escape) as its second half, and the line
      // would lose a column or stop being JSON. JSON gets the replacement character itself,
      // TSV the byte's escape.
      if (q == Quoting::kJson) {
        out += "\\uFFFD";
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
      }
      continue;
    }
    if (b == '\\') {
      out += "\\\\";
    } else if (b == '"' && q == Quoting::kJson) {
      out += "\\\"";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, q == Quoting::kJson ? "\\u%04X" : "\\x%02X", b);
      out += hex;
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
}

namespace {

// The record's fields as text: character, class letter, hiragana reading, seg, p_o_s, conj.
// A blank code column is an empty field.
struct Fields {
  std::string ch, k_c, read, seg, p_o_s, conj;
};

void fill_fields(const reading::MojiBuf& r, Fields& f) {
  f.ch.clear();
  f.read.clear();
  append_character(r, f.ch);
  append_hiragana_reading(r, f.read);
  auto code = [](unsigned char b) { return b == ' ' ? std::string() : std::string(1, static_cast<char>(b)); };
  f.k_c = code(r.k_c);
  f.seg = code(r.seg);
  f.p_o_s = code(r.p_o_s);
  f.conj = code(r.conj);
}

// With lines kept, the input line's number is a first column.
class TsvForm final : public Formatter {
 public:
  TsvForm(Encoder& out, std::string_view line_end, Lines lines)
      : out_(out), line_end_(line_end), numbered_(lines == Lines::kKept) {
    out_.text() += numbered_ ? "line\tchar\tclass\treading\tseg\tpos\tconj"
                             : "char\tclass\treading\tseg\tpos\tconj";
    out_.text() += line_end_;
  }
  void begin_line(long number, std::string_view) override {
    number_ = std::to_string(number);
    number_ += '\t';
  }
  void record(const reading::MojiBuf& r) override {
    fill_fields(r, f_);
    std::string& t = out_.text();
    if (numbered_) t += number_;
    for (const std::string* field : {&f_.ch, &f_.k_c, &f_.read, &f_.seg, &f_.p_o_s}) {
      append_escaped(*field, Quoting::kTsv, t);
      t += '\t';
    }
    append_escaped(f_.conj, Quoting::kTsv, t);
    t += line_end_;
    out_.maybe_flush();
  }
  void finish() override { out_.flush(); }

 private:
  Encoder& out_;
  std::string_view line_end_;
  bool numbered_;
  std::string number_;
  Fields f_;
};

// {"text":"…","records":[{"char":"…","class":"L","reading":"…","seg":"","pos":"","conj":""},…]}
// With lines kept, one object per input line, led by "line" (and "file" when several files
// are read): {"line":1,"file":"a.txt","text":"…","records":[…]}.
class JsonForm final : public Formatter {
 public:
  JsonForm(Encoder& out, std::string_view line_end, Lines lines)
      : out_(out), line_end_(line_end), by_line_(lines == Lines::kKept) {}
  void begin_line(long number, std::string_view file) override {
    head_ = "{\"line\":" + std::to_string(number);
    if (!file.empty()) {
      head_ += ",\"file\":\"";
      append_escaped(file, Quoting::kJson, head_);
      head_ += '"';
    }
    head_ += ",\"text\":\"";
  }
  void end_line() override { end_sentence(); }
  void record(const reading::MojiBuf& r) override {
    fill_fields(r, f_);
    append_escaped(f_.ch, Quoting::kJson, text_);
    records_ += count_ == 0 ? "{" : ",{";
    const std::pair<const char*, const std::string*> members[] = {
        {"\"char\":\"", &f_.ch},   {"\",\"class\":\"", &f_.k_c}, {"\",\"reading\":\"", &f_.read},
        {"\",\"seg\":\"", &f_.seg}, {"\",\"pos\":\"", &f_.p_o_s}, {"\",\"conj\":\"", &f_.conj}};
    for (const auto& [name, value] : members) {
      records_ += name;
      append_escaped(*value, Quoting::kJson, records_);
    }
    records_ += "\"}";
    ++count_;
    if (!by_line_ && (count_ == kSentenceRecords || ends_sentence(r))) end_sentence();
  }
  void finish() override {
    if (count_ > 0) end_sentence();
    out_.flush();
  }

 private:
  void end_sentence() {
    std::string& t = out_.text();
    t += by_line_ ? head_ : "{\"text\":\"";
    t += text_;
    t += "\",\"records\":[";
    t += records_;
    t += "]}";
    t += line_end_;
    text_.clear();
    records_.clear();
    count_ = 0;
    out_.maybe_flush();
  }
  Encoder& out_;
  std::string_view line_end_;
  bool by_line_;
  std::string head_;  // the line's members up to its text
  Fields f_;
  std::string text_, records_;
  std::size_t count_ = 0;
};

}  // namespace

constexpr FormName kFormNames[] = {
    {"text", Form::kText, false},         {"kana", Form::kKana, false},
    {"katakana", Form::kKatakana, false}, {"romaji", Form::kRomaji, false},
    {"ruby", Form::kRuby, false},         {"html", Form::kHtml, true},
    {"anki", Form::kAnki, false},         {"aozora", Form::kAozora, false},
    {"tsv", Form::kTsv, false},           {"json", Form::kJson, true},
    {"words-tsv", Form::kWordsTsv, false}, {"words-json", Form::kWordsJson, true},
};

std::span<const FormName> form_names() { return kFormNames; }

std::optional<Form> form_from_name(std::string_view name) {
  for (const FormName& f : kFormNames) {
    if (f.name == name) return f.form;
  }
  return std::nullopt;
}

bool counts_from_start(Form form) { return form == Form::kWordsTsv || form == Form::kWordsJson; }

bool reads_codes(Form form) {
  return form == Form::kTsv || form == Form::kJson || form == Form::kRomaji ||
         form == Form::kWordsTsv || form == Form::kWordsJson;
}

bool always_utf8(Form form) {
  for (const FormName& f : kFormNames) {
    if (f.form == form) return f.utf8_only;
  }
  return false;
}

std::optional<RomajiStyle> romaji_style_from_name(std::string_view name) {
  if (name == "hepburn") return RomajiStyle::kHepburn;
  if (name == "hepburn-ou") return RomajiStyle::kHepburnOu;
  if (name == "passport") return RomajiStyle::kPassport;
  if (name == "kunrei") return RomajiStyle::kKunrei;
  return std::nullopt;
}

std::unique_ptr<Formatter> make_formatter(Form form, Encoder& out, std::string_view line_end,
                                          const FormOptions& o) {
  const Lines lines = o.lines;
  switch (form) {
    case Form::kText:
      return std::make_unique<Running<TextForm>>(out, line_end, lines, TextForm(o.grades, o.level));
    case Form::kKana: return std::make_unique<Running<KanaForm>>(out, line_end, lines, KanaForm());
    case Form::kTsv: return std::make_unique<TsvForm>(out, line_end, lines);
    case Form::kJson: return std::make_unique<JsonForm>(out, line_end, lines);
    case Form::kRomaji: return make_romaji(out, line_end, o);
    case Form::kKatakana: return make_katakana(out, line_end, o);
    case Form::kRuby: return make_ruby(out, line_end, o);
    case Form::kHtml: return make_html(out, line_end, o);
    case Form::kAnki: return make_anki(out, line_end, o);
    case Form::kAozora: return make_aozora(out, line_end, o);
    case Form::kWordsTsv: return make_words_tsv(out, line_end, o);
    case Form::kWordsJson: return make_words_json(out, line_end, o);
  }
  return nullptr;
}

}  // namespace output
