// Words: the records cut at their word ends, one row or JSON object each.
#include "output/words.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dict/kana.h"
#include "output/escape.h"
#include "output/kana.h"

namespace output {
namespace {

std::string code_text(unsigned char b) { return b == ' ' ? std::string() : std::string(1, static_cast<char>(b)); }

// One row or object for each word (see word_ends_after).
class WordsForm final : public Formatter {
 public:
  WordsForm(Encoder& out, std::string_view line_end, Lines lines, bool json, bool found_words)
      : out_(out),
        line_end_(line_end),
        numbered_(lines == Lines::kKept),
        json_(json),
        described_(found_words) {
    if (json_) return;
    out_.text() += numbered_ ? "line\tsurface\treading\tpos\tconj\toffset\tlength"
                             : "surface\treading\tpos\tconj\toffset\tlength";
    if (described_) out_.text() += "\tclass\tform\tlemma\tlemma_reading";
    out_.text() += line_end_;
  }
  void words(std::span<const formats::FoundWord> found) override {
    found_.assign(found.begin(), found.end());
  }
  bool wants_words() const override { return described_; }
  bool wants_lemmas() const override { return described_; }
  void record(const reading::MojiBuf& r) override { records(std::span(&r, 1)); }
  void records(std::span<const reading::MojiBuf> rs) override {
    for (std::size_t i = 0; i < rs.size() && !words_; ++i) words_ = rs[i].seg == '1';
    for (const reading::MojiBuf& r : rs) put(r);
  }
  void begin_line(long number, std::string_view file) override {
    end_word();
    // Each input line is its own: whether its records carry word ends is its own affair, so
    // that a line's words never depend on the lines before (qor's threads see any of them).
    words_ = false;
    found_.clear();
    next_found_ = 0;
    record_ = 0;
    line_ = number;
    file_ = file;
    offset_ = 0;
    start_ = 0;
  }
  void end_line() override { end_word(); }
  void finish() override {
    end_word();
    out_.flush();
  }

 private:
  void put(const reading::MojiBuf& r) {
    if (word_ends_before(r, words_)) end_word();
    if (count_ == 0) {
      found_word_ = formats::found_at(found_, next_found_, record_);
      marks_only_ = true;
    }
    marks_only_ = marks_only_ && is_mark(r);
    ++record_;
    append_character(r, surface_);
    if (has_reading(r)) {
      append_hiragana_reading(r, reading_);
    } else {
      append_character(r, reading_);
    }
    last_ = r;
    ++count_;
    ++offset_;
    if (word_ends_after(r, words_)) end_word();
  }
  // The open word's class, form and dictionary form (the word itself where it is its own), or
  // nothing where the stage found no word where it starts.
  void describe(std::string& cls, std::string& form, std::string& lemma, std::string& said) const {
    if (found_word_ == nullptr) return;
    cls = found_class(*found_word_, marks_only_);
    form = formats::form_name(found_word_->form);
    if (found_word_->lemma.empty()) {
      lemma = surface_;
      said = reading_;
      return;
    }
    for (const formats::Code c : found_word_->lemma) dict::put_code(lemma, c);
    for (const formats::Code c : found_word_->lemma_reading) dict::put_code(said, c);
  }
  void end_word() {
    if (count_ == 0) return;
    std::string& t = out_.text();
    const std::string pos = code_text(last_.p_o_s), conj = code_text(last_.conj);
    std::string cls, form, lemma, said;
    if (described_) describe(cls, form, lemma, said);
    if (json_) {
      t += '{';
      if (numbered_) {
        t += "\"line\":" + std::to_string(line_) + ",";
        if (!file_.empty()) {
          t += "\"file\":\"";
          append_escaped(file_, Quoting::kJson, t);
          t += "\",";
        }
      }
      using Member = std::pair<const char*, const std::string*>;
      const auto append_members = [&](std::initializer_list<Member> members) {
        for (const auto& [name, value] : members) {
          t += name;
          append_escaped(*value, Quoting::kJson, t);
        }
      };
      append_members({{"\"surface\":\"", &surface_},
                      {"\",\"reading\":\"", &reading_},
                      {"\",\"pos\":\"", &pos},
                      {"\",\"conj\":\"", &conj}});
      t += "\",\"offset\":" + std::to_string(start_) + ",\"length\":" + std::to_string(count_);
      if (described_) {
        append_members({{",\"class\":\"", &cls},
                        {"\",\"form\":\"", &form},
                        {"\",\"lemma\":\"", &lemma},
                        {"\",\"lemma_reading\":\"", &said}});
        t += '"';
      }
      t += '}';
    } else {
      if (numbered_) t += std::to_string(line_) + "\t";
      for (const std::string* field : {&std::as_const(surface_), &std::as_const(reading_), &pos, &conj}) {
        append_escaped(*field, Quoting::kTsv, t);
        t += '\t';
      }
      t += std::to_string(start_) + "\t" + std::to_string(count_);
      if (described_) {
        for (const std::string* field : {&cls, &form, &lemma, &said}) {
          t += '\t';
          append_escaped(*field, Quoting::kTsv, t);
        }
      }
    }
    t += line_end_;
    surface_.clear();
    reading_.clear();
    start_ = offset_;
    count_ = 0;
    out_.maybe_flush();
  }

  Encoder& out_;
  std::string_view line_end_;
  bool numbered_;
  bool json_;
  bool described_;      // the words the stage found come with each line
  bool words_ = false;  // the records carry word ends
  std::vector<formats::FoundWord> found_;  // the line's
  std::size_t next_found_ = 0;
  const formats::FoundWord* found_word_ = nullptr;  // the open word's
  bool marks_only_ = true;                          // the open word's records are all marks
  std::size_t record_ = 0;                          // records of the line so far
  long line_ = 0;
  std::string file_;
  std::string surface_, reading_;
  reading::MojiBuf last_{};
  unsigned long long offset_ = 0;  // characters before the next record
  unsigned long long start_ = 0;   // offset of the open word
  unsigned long long count_ = 0;   // its characters so far
};

}  // namespace

std::unique_ptr<Formatter> make_words_tsv(Encoder& out, std::string_view line_end,
                                          const FormOptions& o) {
  return std::make_unique<WordsForm>(out, line_end, o.lines, false, o.found_words);
}
std::unique_ptr<Formatter> make_words_json(Encoder& out, std::string_view line_end,
                                           const FormOptions& o) {
  return std::make_unique<WordsForm>(out, line_end, o.lines, true, o.found_words);
}

}  // namespace output
