// The KANJIDIC reader: one line of the file to a kanji, its ranks and its readings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "dict/kana.h"

namespace dict {

struct Kanji {
  std::uint16_t code = 0;        // Shift-JIS
  int jis = 0;                   // the JIS X 0208 code KANJIDIC gives
  int freq = 0;                  // KANJIDIC's frequency rank F, 0 when none
  int grade = 0;                 // KANJIDIC's grade G, 0 when none
  std::vector<Reading> on, kun;  // those that fit, in KANJIDIC's order; KUN as its own part
  std::size_t dropped = 0;       // readings longer than four kana
};

struct KanjiData {
  Kanji info;
  std::vector<Reading> extra;  // only for matching words: KUN stems with their first okurigana
  std::vector<std::pair<Codes, Codes>> okurigana;  // KUN readings that have it: stem, okurigana
  std::vector<Reading> nanori;  // the readings in names (after T1), four kana at most
  // KUN readings given only as suffixes ("-がた" and no "がた"), in hiragana
  std::vector<Codes> suffix_only;
};

enum class KanjidicLine {
  kEntry,  // a kanji
  kSkip,   // blank or a comment
  kBad,    // not a KANJIDIC line
};

// Parses one line, already in Shift-JIS: "kanji JIS fields...".
KanjidicLine parse_kanjidic_line(std::string_view sjis_line, KanjiData& out);

}  // namespace dict
