// The school grades of kanji (kangrade.tbl), which decide where furigana by grade is needed.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace output {

// kangrade.tbl: DOS text, one line per graded kanji: its two Shift-JIS bytes, then the grade
// as ASCII decimal (1-6 school grades, 8 the rest of the jouyou kanji, 9 and 10 the name
// kanji, as KANJIDIC grades them).
class Grades {
 public:
  // The table from its text (CR LF or LF line ends); a line that is not a kanji and a grade
  // gives its 1-based number in `bad_line` and none. Empty lines are allowed.
  static std::optional<Grades> parse(std::string_view text, long* bad_line);
  // The grade of the character with this code; 0 when the table gives none.
  int grade(unsigned code) const { return code < grade_.size() ? grade_[code] : 0; }

 private:
  Grades() : grade_(1u << 16) {}
  std::vector<unsigned char> grade_;
};

// Whether a QORLEVEL value names a level (1-6, 8, 9 or 10).
inline bool is_level(int n) { return (n >= 1 && n <= 6) || (n >= 8 && n <= 10); }

// The reading of a group of kanji stays at `level` when one of them is not graded at or
// below it; level 0 keeps every reading.
inline bool above_level(int grade, int level) { return level == 0 || grade == 0 || grade > level; }

}  // namespace output
