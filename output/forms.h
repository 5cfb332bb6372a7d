// The forms of the result: each takes the records one by one and writes Shift-JIS text into
// the encoder, which puts it into the output's character set.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "output/encoder.h"
#include "formats/found_word.h"
#include "formats/record.h"

namespace output {

enum class Form {
  kText, kKana, kRomaji, kTsv, kJson,
  kKatakana, kRuby, kHtml, kAnki, kAozora, kWordsTsv, kWordsJson,
};

// Every form by the name QORFMT (and qor's -f) gives it, in the order the help texts list them.
struct FormName {
  std::string_view name;
  Form form;
  bool utf8_only;  // the form's text is UTF-8 whatever charset is asked for (JSON)
};
std::span<const FormName> form_names();

// The value of QORFMT; none for a value that names no form.
std::optional<Form> form_from_name(std::string_view name);
// Whether the form's text is always UTF-8.
bool always_utf8(Form form);
// Whether the form's text counts from the start of the records (the words forms' character
// offsets), so that a piece of the records alone cannot give its part of the whole text.
bool counts_from_start(Form form);
// Whether the form shows or reads the part-of-speech and conjugation codes (tsv and json show
// them, romaji writes the particle は as wa by them, the words forms group by them): the
// others need only the readings and the word ends, so the passes that give the codes may be
// left out for them.
bool reads_codes(Form form);

class Formatter {
 public:
  virtual ~Formatter() = default;
  virtual void record(const reading::MojiBuf& r) = 0;
  // The records in order, as many calls of record() would take them.
  virtual void records(std::span<const reading::MojiBuf> rs) {
    for (const reading::MojiBuf& r : rs) record(r);
  }
  virtual void finish() = 0;  // after the last record: closes what is open, flushes

  // With Lines::kKept, the records of each input line come between begin_line and end_line.
  // `number` counts from 1 in each file; `file` (Shift-JIS text) is empty unless the run has
  // several files. The forms of one record per line (tsv) and one object per line (json)
  // carry them.
  virtual void begin_line(long number, std::string_view file) {
    (void)number;
    (void)file;
  }
  virtual void end_line() {}
  // The words the word stage found in the line whose records come next (qor), starts counted
  // from the line's first record; a form that writes words as people write them may go by
  // them rather than by the codes. Not called without the word stage.
  virtual void words(std::span<const formats::FoundWord> found) { (void)found; }
  // Whether the form goes by them, so that a driver gathers them only then; and whether it
  // writes their dictionary forms (formats::FoundWord::lemma), which are found only then.
  virtual bool wants_words() const { return false; }
  virtual bool wants_lemmas() const { return false; }
};

// kSentences: the record stream holds no line ends, and the running-text forms break their
// lines after every "。" (output). kKept: the caller marks every input line, each line gives
// exactly one line of running text, and json gives one object per input line (qor).
enum class Lines { kSentences, kKept };

class Grades;

// How romaji is written (QORROMAJI): modified Hepburn with long vowels marked where the
// charset can (ō ū in UTF-8 and EUC-JP, "ou" "uu" in Shift-JIS), Hepburn with "ou" always,
// the passport's Hepburn ("oh"), Kunrei-shiki.
enum class RomajiStyle { kHepburn, kHepburnOu, kPassport, kKunrei };
// The value of QORROMAJI; none for a value that names no style.
std::optional<RomajiStyle> romaji_style_from_name(std::string_view name);

struct FormOptions {
  Lines lines = Lines::kSentences;
  RomajiStyle romaji = RomajiStyle::kHepburn;
  // The output's charset holds the Latin letters with macron and circumflex (UTF-8, EUC-JP):
  // the romaji form may then give them to the encoder through Encoder::unicode().
  bool long_marks = false;
  // Furigana by grade (QORLEVEL): 0 keeps every reading; 1-10 keeps the reading of a group
  // only when one of its kanji is not graded at or below it. `grades` must be set then.
  int level = 0;
  const Grades* grades = nullptr;
  // The driver runs the word stage and hands each line's words over (Formatter::words): the
  // words forms list each word's class, form and dictionary form beside the codes.
  bool found_words = false;
};

// `line_end` is what one line end becomes: "\r\n" or "\n".
std::unique_ptr<Formatter> make_formatter(Form form, Encoder& out, std::string_view line_end,
                                          const FormOptions& options);
inline std::unique_ptr<Formatter> make_formatter(Form form, Encoder& out,
                                                 std::string_view line_end,
                                                 Lines lines = Lines::kSentences) {
  FormOptions options;
  options.lines = lines;
  return make_formatter(form, out, line_end, options);
}

}  // namespace output
