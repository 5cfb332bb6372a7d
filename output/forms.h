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

// The value of QORFMT; none for a value that names no form.
std::optional<Form> form_from_name(std::string_view name);

class Formatter {
 public:
  virtual ~Formatter() = default;
  virtual void record(const reading::MojiBuf& r) = 0;
  // The records in order, as many calls of record() would take them.
  virtual void records(std::span<const reading::MojiBuf> rs) {
    for (const reading::MojiBuf& r : rs) record(r);
  }
  virtual void finish() = 0;  // after the last record: closes what is open, flushes
};

// `line_end` is what one line end becomes: "\r\n" or "\n".
std::unique_ptr<Formatter> make_formatter(Form form, Encoder& out, std::string_view line_end);

}  // namespace output
