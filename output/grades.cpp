// Reading kangrade.tbl.
#include "output/grades.h"

#include "output/kana.h"

namespace output {

std::optional<Grades> Grades::parse(std::string_view text, long* bad_line) {
  Grades g;
  if (const std::size_t stop = text.find('\x1A'); stop != std::string_view::npos) {
    text = text.substr(0, stop);  // Ctrl-Z ends a DOS text file
  }
  long number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto lead = static_cast<unsigned char>(line[0]);
    int grade = 0;
    bool digits = line.size() >= 3 && line.size() <= 4;
    for (std::size_t i = 2; digits && i < line.size(); ++i) {
      digits = line[i] >= '0' && line[i] <= '9';
      grade = grade * 10 + (line[i] - '0');
    }
    // The length is checked first: a line of one byte has no second byte to look at.
    if (!digits || !is_lead(lead) || static_cast<unsigned char>(line[1]) < 0x40 ||
        !is_level(grade)) {
      if (bad_line) *bad_line = number;
      return std::nullopt;
    }
    g.grade_[lead << 8 | static_cast<unsigned char>(line[1])] = static_cast<unsigned char>(grade);
  }
  return g;
}

}  // namespace output
