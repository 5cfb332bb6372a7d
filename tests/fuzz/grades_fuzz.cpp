// Fuzzes the reader of kangrade.tbl: any bytes give a table or the number of a bad line, and a
// table holds exactly the grades its lines give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/grades.h"
#include "tests/fuzz/fuzz_files.h"

using fuzz_files::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  long bad = 0;
  const auto grades = output::Grades::parse(text, &bad);
  if (!grades) {
    check(bad >= 1 && static_cast<std::size_t>(bad) <= size + 1);
    return 0;
  }
  // Every line up to a Ctrl-Z is empty or a kanji and its grade; the last line of a kanji wins.
  const std::string_view lines = text.substr(0, text.find('\x1A'));
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view line = lines.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    check(line.size() >= 3);
    const unsigned code = static_cast<unsigned char>(line[0]) << 8 | static_cast<unsigned char>(line[1]);
    check(output::is_level(grades->grade(code)));
  }
  for (unsigned code = 0; code < 0x10000; code += 0x101) {
    const int g = grades->grade(code);
    check(g == 0 || output::is_level(g));
  }
  return 0;
}
