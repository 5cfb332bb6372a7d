// The alignment: a word's reading laid over its characters, each kanji taking one of its own
// readings (or, once, a reading KANJIDIC does not give), each kana its own kana. mkkandic
// learns its rules from it; mkworddic and the word stage share readings out with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "dict/kana.h"
#include "dict/kanjidic.h"

namespace formats {
class WordDictionary;
}

namespace dict {

// The readings the alignment tries for a kanji.
struct KanjiReadings {
  std::vector<Reading> on, kun;
  std::vector<Reading> extra;  // tried at a cost: KUN stems with their first okurigana kana
  std::vector<Codes> suffix_only;  // KUN readings KANJIDIC gives only as suffixes (型 -がた)
};
// A kanji's readings, or null when none are known; the caller keeps them alive.
using ReadingLookup = std::function<const KanjiReadings*(std::uint16_t)>;
using KanjiTable = std::map<std::uint16_t, KanjiReadings>;
ReadingLookup lookup_in(const KanjiTable& table);
// The kanji section of a word dictionary, for aligning words it does not hold.
KanjiTable kanji_table(const formats::WordDictionary& dictionary);

// The reading of each kanji of a word (aligned with its kana), or none when the reading
// cannot be laid over the word.
struct Aligned {
  std::vector<std::optional<Reading>> per_char;  // set for the kanji, empty for the kana
  std::vector<std::optional<Reading>> base;  // the same before a sound change (学 がく for がっ)
  std::vector<std::size_t> length;           // the kana each character takes (0 for a ・)
  int cost = 0;                              // how far the readings stray from KANJIDIC's
};
inline constexpr int kUnknown = 100;  // the cost of a reading KANJIDIC does not give (日本 に)

// `kana` in hiragana. 々 takes the readings of the kanji before it. Of alignments that leave
// one kanji a reading KANJIDIC does not give, the first found is taken, or with
// `shortest_unknown` the one where that reading is shortest: the kanji around it keep their
// whole readings (複数文字 ふく すう も じ, not ふく す うも じ).
std::optional<Aligned> align(const Codes& word, const Codes& kana, const ReadingLookup& lookup,
                             bool shortest_unknown = false);
// The same over KANJIDIC's readings alone, the kana in either script.
std::optional<Aligned> align_word(const Codes& word, const Codes& kana,
                                  const std::map<std::uint16_t, Kanji>& known);

// A word of two kanji whose reading fits neither kanji (今日 きょう): the kana split so that
// the two readings together still give the word.
std::optional<Aligned> split_pair(const Codes& kana);

// The share of a word's reading each of its characters takes, as word.dic stores it (length,
// with 0x80 set on a kanji's ON reading). Where the alignment fails the reading is shared out
// anyway: kana take their own kana where they can, every other character at least one kana,
// the earlier ones as many as the reading allows up to four (今日 きょ う, 大人 おと な). Then,
// and where one kanji takes a reading not its own (日本 に), `special` is set. `kana` in hiragana;
// the shares always sum to its length.
struct Shares {
  std::vector<std::uint8_t> share;
  bool special = false;
};
Shares word_shares(const Codes& word, const Codes& kana, const ReadingLookup& lookup);
// Only the sharing out.
std::vector<std::uint8_t> share_out(const Codes& word, const Codes& kana);

}  // namespace dict
