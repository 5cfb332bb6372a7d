// The writer of kan.tbl's entry lines: a kanji's context rules and position rules in the
// layout the reading stage reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dict/kana.h"
#include "dict/kanjidic.h"

namespace dict {

inline constexpr std::size_t kMaxLineBytes = 255;  // the line end included
inline constexpr std::uint16_t kNever = 0x8257;    // ８: a rule that only holds a reading

// The operation whose rule applies in exactly the contexts of a mask (bit c = context c,
// where context = 2 * previous word-forming + next word-forming).
inline constexpr std::array<std::uint16_t, 16> kOpForMask = [] {
  // table_ope and t_o_s of the reading stage: a '0' in column c means "applies in context c"
  constexpr std::array<std::uint16_t, 16> ops = {0x8260, 0x8250, 0x8261, 0x8251, 0x8262, 0x8252,
                                                 0x8263, 0x8253, 0x8264, 0x8254, 0x8265, 0x8255,
                                                 0x8266, 0x8256, 0x8267, 0x8257};
  constexpr const char* rows[16] = {"0111", "1000", "0011", "1100", "0101", "1010", "0001", "1110",
                                    "0110", "1001", "0010", "1101", "0100", "1011", "0000", "1111"};
  std::array<std::uint16_t, 16> by_mask{};
  for (int r = 0; r < 16; ++r) {
    int mask = 0;
    for (int c = 0; c < 4; ++c) mask |= (rows[r][c] == '0') << c;
    by_mask[static_cast<std::size_t>(mask)] = ops[static_cast<std::size_t>(r)];
  }
  return by_mask;
}();
inline constexpr int kAllContexts = 0xF;

// One rule of a line, as the reading stage reads it.
struct ContextRule {
  std::uint16_t op;  // one of the sixteen operation codes
  Reading reading;
};
struct PositionRule {
  bool before;  // Ｍ: the character before; otherwise Ｎ: the character after
  std::uint16_t partner;
  std::size_t rule;  // 1-based number of the context rule whose reading is taken
};
struct Entry {
  std::uint16_t code;
  std::vector<ContextRule> context;
  std::vector<PositionRule> position;
};

// The line of an entry without its line end: kind "１" when one reading serves every context
// and no position rule exists, "２" for context rules only, "３" with position rules.
std::string entry_line(const Entry& e);

// kangrade.tbl: one line per kanji with a grade, in ascending code order: its two bytes, then
// the grade in ASCII digits ("1" to "6", "8", "9", "10"); each line ends in LF, which the
// writer turns into CR LF.
std::string grade_lines(const std::map<std::uint16_t, KanjiData>& kanji);

}  // namespace dict
