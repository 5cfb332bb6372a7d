// Fuzzes output's record reader and every form of output: with UTF-8 asked for, whatever the
// record bytes, every form's text is valid UTF-8, and every line of a json form is one JSON
// value, and every line of a tsv form has the header's columns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/encoder.h"
#include "output/forms.h"
#include "formats/record.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/json_check.h"

namespace {

using fuzz_files::check;

// The form's whole text for the record file `data`, read as output reads it. With lines
// kept, each run of records the reader gives stands for one input line, and the first bytes
// of the input name the file, so that the line and file members are written too.
// The romaji style and the long marks are chosen by the input's length, so that every style
// is tried without running each form four times.
std::string form_text(std::span<const unsigned char> data, output::Form form,
                      const output::FormOptions& options) {
  auto in = fuzz_files::reader_of(data, platform::Mode::kText);
  fuzz_files::Sink sink;
  if (!in || !sink.ok()) return {};
  platform::Writer out(sink.fd(), platform::Mode::kBinary, false);
  auto encoder = output::Encoder::open(out, "UTF-8");
  check(encoder.has_value());
  {
    const output::Lines lines = options.lines;
    const auto formatter = output::make_formatter(form, *encoder, "\n", options);
    const std::string_view file(reinterpret_cast<const char*>(data.data()),
                                data.size() < 6 ? data.size() : 6);
    std::vector<reading::MojiBuf> block(1024);
    for (long number = 1;; ++number) {
      const int count = reading::read_sentence(*in, block);
      if (count <= 0) break;
      if (lines == output::Lines::kKept) formatter->begin_line(number, file);
      formatter->records(std::span(block.data(), static_cast<std::size_t>(count)));
      if (lines == output::Lines::kKept) formatter->end_line();
    }
    formatter->finish();
  }
  check(out.close());
  return sink.read_back();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  output::FormOptions options;
  constexpr output::RomajiStyle kStyles[] = {output::RomajiStyle::kHepburn,
                                             output::RomajiStyle::kHepburnOu,
                                             output::RomajiStyle::kPassport,
                                             output::RomajiStyle::kKunrei};
  options.romaji = kStyles[size % 4];
  options.long_marks = size / 4 % 2 == 1;  // UTF-8 holds them
  for (const output::FormName& f : output::form_names()) {
    for (const output::Lines lines : {output::Lines::kSentences, output::Lines::kKept}) {
      options.lines = lines;
      const std::string text = form_text(bytes, f.form, options);
      check(fuzz_files::valid_utf8(text));
      if (f.name.ends_with("tsv")) {
        // Every line has the columns of the header line: no byte of a field is a raw tab or
        // line end.
        const std::size_t header_end = text.find('\n');
        const auto tabs = [](std::string_view line) { return std::count(line.begin(), line.end(), '\t'); };
        const auto columns = tabs(std::string_view(text).substr(0, header_end));
        for (std::size_t at = 0; at < text.size();) {
          const std::size_t lf = text.find('\n', at);
          check(tabs(std::string_view(text).substr(at, lf - at)) == columns);
          at = lf + 1;
        }
      }
      // json, and any form named for it (words-json), is JSON Lines.
      if (!f.name.ends_with("json")) continue;
      check(text.empty() || text.back() == '\n');
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        check(json_check::is_json(std::string_view(text).substr(at, lf - at)));
        at = lf + 1;
      }
    }
  }
  return 0;
}
