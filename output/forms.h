// The five forms of the result: each takes the records one by one and writes Shift-JIS text
// into the encoder, which puts it into the output's character set.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "output/encoder.h"
#include "reading/record.h"

namespace output {

enum class Form { kText, kKana, kRomaji, kTsv, kJson };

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
};

// kSentences: the record stream holds no line ends, and the running-text forms break their
// lines after every "。" (output). kKept: the caller marks every input line, each line gives
// exactly one line of running text, and json gives one object per input line (qor).
enum class Lines { kSentences, kKept };

// `line_end` is what one line end becomes: "\r\n" or "\n".
std::unique_ptr<Formatter> make_formatter(Form form, Encoder& out, std::string_view line_end,
                                          Lines lines = Lines::kSentences);

}  // namespace output
