// text, kana, romaji, tsv and json: how records become the text the user reads.
#include "output/forms.h"

#include <cstdio>
#include <string>

#include "output/kana.h"

namespace output {
namespace {

bool ends_line(const reading::MojiBuf& r) { return r.i_r[0] == 0x81 && r.i_r[1] == 0x42; }  // 。
bool ends_sentence(const reading::MojiBuf& r) {
  return r.i_r[0] == 0x81 && (r.i_r[1] == 0x42 || r.i_r[1] == 0x41);  // 。 、
}

// melko2 works on sentences of at most this many records; json keeps its sentences.
constexpr std::size_t kSentenceRecords = 1024;

// The running-text forms share their lines: a line break after every "。" and at the end.
// Each form is a Form class with put() and close_line(), called without a virtual call per
// record.
template <class Form>
class RunningText final : public Formatter {
 public:
  RunningText(Encoder& out, std::string_view line_end) : out_(out), line_end_(line_end) {}

  void record(const reading::MojiBuf& r) override { records(std::span(&r, 1)); }
  void records(std::span<const reading::MojiBuf> rs) override {
    std::string& text = out_.text();  // the encoder's buffer: a flush empties it in place
    for (const reading::MojiBuf& r : rs) {
      form_.put(r, text);
      open_line_ = true;
      if (ends_line(r)) end_line();
      out_.maybe_flush();
    }
  }
  void finish() override {
    if (open_line_) end_line();
    out_.flush();
  }

 private:
  void end_line() {
    form_.close_line(out_.text());  // writes what is held back
    out_.text() += line_end_;
    open_line_ = false;
  }
  Encoder& out_;
  std::string_view line_end_;
  bool open_line_ = false;
  Form form_;
};

// 漢字（かんじ）を読（よ）む。: every run of records with a reading is followed by the
// run's reading; a record without one ends the run, so a reading always belongs to the
// characters right before it.
class TextForm {
 public:
  void put(const reading::MojiBuf& r, std::string& text) {
    if (has_reading(r)) {
      append_character(r, text);
      append_hiragana_reading(r, reading_);
      return;
    }
    close_line(text);
    append_character(r, text);
  }
  void close_line(std::string& text) {
    if (reading_.empty()) return;
    text += "\x81\x69";  // （
    text += reading_;
    text += "\x81\x6A";  // ）
    reading_.clear();
  }

 private:
  std::string reading_;
};

class KanaForm {
 public:
  void put(const reading::MojiBuf& r, std::string& text) {
    if (has_reading(r)) {
      append_hiragana_reading(r, text);
    } else {
      append_character(r, text);
    }
  }
  void close_line(std::string&) {}
};

class RomajiForm {
 public:
  void put(const reading::MojiBuf& r, std::string& text) {
    piece_.clear();
    if (has_reading(r)) {
      append_hiragana_reading(r, piece_);
    } else {
      append_character(r, piece_);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece_.data());
    for (std::size_t i = 0; i < piece_.size();) {
      const std::size_t n = is_lead(bytes[i]) && i + 1 < piece_.size() ? 2 : 1;
      romaji_.put(std::span(bytes + i, n), text);
      i += n;
    }
  }
  void close_line(std::string& text) { romaji_.finish(text); }

 private:
  Hepburn romaji_;
  std::string piece_;
};

enum class Quoting { kTsv, kJson };

// Appends Shift-JIS text with the single-byte characters that the format cannot hold as
// they are escaped. Only whole single-byte characters are looked at, never trail bytes.
void append_escaped(std::string_view sjis, Quoting q, std::string& out) {
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (is_lead(b) && i + 1 < sjis.size()) {
      out += sjis.substr(i, 2);
      ++i;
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
    } else if (b < 0x20 || (b == 0x7F && q == Quoting::kTsv)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, q == Quoting::kJson ? "\\u%04X" : "\\x%02X", b);
      out += hex;
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
}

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

class TsvForm final : public Formatter {
 public:
  TsvForm(Encoder& out, std::string_view line_end) : out_(out), line_end_(line_end) {
    out_.text() += "char\tclass\treading\tseg\tpos\tconj";
    out_.text() += line_end_;
  }
  void record(const reading::MojiBuf& r) override {
    fill_fields(r, f_);
    std::string& t = out_.text();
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
  Fields f_;
};

// {"text":"…","records":[{"char":"…","class":"L","reading":"…","seg":"","pos":"","conj":""},…]}
class JsonForm final : public Formatter {
 public:
  JsonForm(Encoder& out, std::string_view line_end) : out_(out), line_end_(line_end) {}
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
    if (++count_ == kSentenceRecords || ends_sentence(r)) end_sentence();
  }
  void finish() override {
    if (count_ > 0) end_sentence();
    out_.flush();
  }

 private:
  void end_sentence() {
    std::string& t = out_.text();
    t += "{\"text\":\"";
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
  Fields f_;
  std::string text_, records_;
  std::size_t count_ = 0;
};

}  // namespace

std::optional<Form> form_from_name(std::string_view name) {
  if (name == "text") return Form::kText;
  if (name == "kana") return Form::kKana;
  if (name == "romaji") return Form::kRomaji;
  if (name == "tsv") return Form::kTsv;
  if (name == "json") return Form::kJson;
  return std::nullopt;
}

std::unique_ptr<Formatter> make_formatter(Form form, Encoder& out, std::string_view line_end) {
  switch (form) {
    case Form::kText: return std::make_unique<RunningText<TextForm>>(out, line_end);
    case Form::kKana: return std::make_unique<RunningText<KanaForm>>(out, line_end);
    case Form::kRomaji: return std::make_unique<RunningText<RomajiForm>>(out, line_end);
    case Form::kTsv: return std::make_unique<TsvForm>(out, line_end);
    case Form::kJson: return std::make_unique<JsonForm>(out, line_end);
  }
  return nullptr;
}

}  // namespace output
