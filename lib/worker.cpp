// One thread's run of lines through the chain and a form.
#include "lib/worker.h"

#include <cstring>

namespace qor::detail {
namespace {

// Romaji's long vowels are written as "ou" and "uu": the text goes through Shift-JIS here.
output::FormOptions form_options(const Layout& layout) {
  output::FormOptions o;
  o.lines = output::Lines::kKept;
  o.romaji = layout.romaji;
  o.level = layout.level;
  o.grades = layout.grades;
  return o;
}

}  // namespace

Worker::Worker(const Tables& tables, const Layout& layout)
    : chain_(tables),
      transcoder_(*tables.charsets),
      layout_(layout),
      encoder_(output::Encoder::collect()),
      // Shift-JIS is the DOS side of the suite and keeps its CR LF.
      formatter_(output::make_formatter(layout.form, encoder_,
                                        layout.code == OutCode::kSjis ? "\r\n" : "\n",
                                        form_options(layout))) {
  transcoder_.encode(layout_.code, encoder_.text(), {}, head_, replaced_);
  encoder_.text().clear();
}

std::string Worker::tail() {
  formatter_->finish();
  std::string out;
  transcoder_.encode(layout_.code, encoder_.text(), {}, out, replaced_);
  encoder_.text().clear();
  return out;
}

std::optional<std::size_t> Worker::line(std::string_view text, InCode code, long number,
                                        std::string_view label, std::string& out) {
  if (const auto bad = transcoder_.decode(code, text, line_)) return bad;
  if (!label.empty()) transcoder_.decode_label(label, line_);
  chain_.analyse(line_.records, !line_.carried.empty());
  formatter_->begin_line(number, line_.label);
  formatter_->records(line_.records);
  formatter_->end_line();
  transcoder_.encode(layout_.code, encoder_.text(), line_.carried, out, replaced_);
  encoder_.text().clear();
  return std::nullopt;
}

std::optional<BadByte> Worker::lines(std::string_view text, InCode code, long first_line,
                                     std::string_view label, std::string& out) {
  long number = first_line;
  std::size_t at = 0;
  while (at < text.size()) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data())
                               : text.size();
    std::string_view body = text.substr(at, end - at);
    if (lf && !body.empty() && body.back() == '\r') body.remove_suffix(1);
    if (const auto bad = line(body, code, number, label, out)) {
      return BadByte{number, at + *bad};
    }
    ++number;
    at = lf ? end + 1 : end;
  }
  return std::nullopt;
}

}  // namespace qor::detail
