// mkkandic: the kanji dictionary kan.tbl and its index kan.idx, built from KANJIDIC and EDICT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dict {

// Text is handled as Shift-JIS character codes (first byte high), one code per character;
// a single-byte character is its byte.
using Codes = std::vector<std::uint16_t>;

inline constexpr std::size_t kMaxEntries = 5461;  // what kan.idx can index
inline constexpr std::size_t kReadingKana = 4;    // a reading is eight bytes: four kana at most
inline constexpr std::size_t kMaxContextRules = 10;
inline constexpr std::size_t kMaxPositionRules = 10;
inline constexpr std::size_t kMaxRuleNumber = 9;   // a position rule names its rule by one digit
inline constexpr std::size_t kMaxLineBytes = 255;  // the line end included

struct Reading {
  Codes kana;       // in hiragana, the form readings are compared in
  bool on = false;  // written in katakana
  bool operator==(const Reading&) const = default;
};

struct Kanji {
  std::uint16_t code = 0;        // Shift-JIS
  int jis = 0;                   // the JIS X 0208 code KANJIDIC gives
  int freq = 0;                  // KANJIDIC's frequency rank F, 0 when none
  int grade = 0;                 // KANJIDIC's grade G, 0 when none
  std::vector<Reading> on, kun;  // those that fit, in KANJIDIC's order; KUN as its own part
  std::size_t dropped = 0;       // readings longer than four kana
};

// The kanji that get an entry: ranked by frequency, then grade, then JIS level 1, then the rest,
// at most kMaxEntries; returned in ascending code order.
std::vector<Kanji> select_entries(std::vector<Kanji> all);

// The reading of each kanji of a word (aligned with its kana), or none when the reading
// cannot be laid over the word. `known` gives a kanji's KANJIDIC readings.
struct Aligned {
  std::vector<std::optional<Reading>> per_char;  // set for the kanji, empty for the kana
  std::vector<std::optional<Reading>> base;  // the same before a sound change (学 がく for がっ)
  int cost = 0;                              // how far the readings stray from KANJIDIC's
};
std::optional<Aligned> align_word(const Codes& word, const Codes& kana,
                                  const std::map<std::uint16_t, Kanji>& known);

Codes to_hiragana(const Codes& kana);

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

// mkkandic [-k KANJIDIC] [-e EDICT] [-o DIR]
int run(const std::vector<std::string_view>& args);

}  // namespace dict
