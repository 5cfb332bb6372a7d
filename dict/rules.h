// Rule learning for kan.tbl: which reading a kanji takes in each context and beside which
// neighbours, from how the aligned EDICT words read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "dict/entry_line.h"
#include "dict/kana.h"
#include "dict/kanjidic.h"

namespace dict {

inline constexpr std::size_t kMaxEntries = 5461;  // what kan.idx can index
inline constexpr std::size_t kMaxContextRules = 10;
inline constexpr std::size_t kMaxPositionRules = 10;
inline constexpr std::size_t kMaxRuleNumber = 9;  // a position rule names its rule by one digit
inline constexpr std::uint16_t kSoundChangeI = 0x82A2;  // い of 書いて, where 行く has っ

// The reading stage counts kanji, full-width digits and katakana as forming words.
inline bool is_word_forming(std::uint16_t c) {
  return is_kanji(c) || is_katakana(c) || (c >= 0x824F && c <= 0x8258);
}

// The kanji that get an entry: ranked by frequency, then grade, then JIS level 1, then the rest,
// at most kMaxEntries; returned in ascending code order.
std::vector<Kanji> select_entries(std::vector<Kanji> all);

// The kana that can follow the stem of a KUN reading with this okurigana: a longer one starts
// with a fixed kana (あ.がる が); one kana conjugates (godan verbs, adjectives).
std::vector<std::uint16_t> okurigana_starts(const Codes& okuri);

// How often a kanji took each reading in each context, over the EDICT words it occurs in.
struct Tally {
  std::array<std::map<Codes, std::pair<double, bool>>, 4> by_context;  // kana -> weight, ON
  void add(int context, const Reading& r, double weight) {
    auto& slot = by_context[static_cast<std::size_t>(context)][r.kana];
    if (slot.first == 0) slot.second = r.on;
    slot.first += weight;
  }
};

// How much a word counts. These weights, like kMinGain and the shares of kAround, were chosen
// by bench/reading-agreement: counting the words not marked common at a fifth gave the best
// agreement (0.1, 0.3, 0.5 and 0.7 all did worse).
inline constexpr double kCommonWeight = 1.0;
inline constexpr double kOtherWeight = 0.2;
// A verb's or adjective's forms are far more frequent in text than one compound among many:
// each form of a common word counts as this many words.
inline constexpr double kFormWeight = 4;
// A position rule is written only when it reads this much more right than the context rules;
// the ten of a line are those that gain most, the one that gains most tested first.
inline constexpr double kMinGain = 0.5;

// The reading a kanji takes in each context: what the words show, else its KUN reading alone
// and its most common compound reading beside another kanji.
std::array<std::optional<Reading>, 4> context_readings(const KanjiData& k, const Tally* t);

// Each neighbour a kanji was seen beside, and how it read there: by the kanji, whether the
// neighbour stands before it, and the neighbour; then by the kanji's context and its reading.
// Inside words the neighbour is seen; around them (kAround) it is only expected.
struct Neighbours {
  using Key = std::tuple<std::uint16_t, bool, std::uint16_t>;
  struct Weight {
    double in_word = 0, around = 0;
    bool on = false;
  };
  using Counts = std::map<std::pair<int, Codes>, Weight>;
  std::map<Key, Counts> by_key;
  void add(std::uint16_t code, bool before, std::uint16_t partner, int context, const Reading& r,
           double weight, bool in_word = true) {
    Weight& w = by_key[{code, before, partner}][{context, r.kana}];
    w.on = r.on;
    (in_word ? w.in_word : w.around) += weight;
  }
};

// What running text puts after a word, as shares of its occurrences: the common particles
// after any word, the forms of する after a verbal noun, な and だ after an adjectival one. A
// position rule on such a kana also fires there, so it must pay for those words too.
enum class Kind { kAny, kVerbal, kAdjectival };
struct Neighbour {
  std::uint16_t kana;
  double share;
  Kind kind;  // the words it stands beside
};
inline constexpr Neighbour kAround[] = {
    {0x82CC, 0.25, Kind::kAny},         // の
    {0x82F0, 0.12, Kind::kAny},         // を
    {0x82C9, 0.12, Kind::kAny},         // に
    {0x82CD, 0.10, Kind::kAny},         // は
    {0x82AA, 0.10, Kind::kAny},         // が
    {0x82C5, 0.07, Kind::kAny},         // で
    {0x82C6, 0.07, Kind::kAny},         // と
    {0x82E0, 0.04, Kind::kAny},         // も
    {0x82D6, 0.01, Kind::kAny},         // へ
    {0x82E2, 0.01, Kind::kAny},         // や
    {0x82A9, 0.01, Kind::kAny},         // か
    {0x82B7, 0.15, Kind::kVerbal},      // す
    {0x82B5, 0.20, Kind::kVerbal},      // し
    {0x82B3, 0.08, Kind::kVerbal},      // さ
    {0x82B9, 0.02, Kind::kVerbal},      // せ
    {0x82C8, 0.30, Kind::kAdjectival},  // な
    {0x82BE, 0.05, Kind::kAdjectival},  // だ
};

// What an EDICT entry's part-of-speech tags say of the words around it ("(n,vs)", "(adj-na)").
struct WordTags {
  bool verbal = false, adjectival = false;
  bool like_iku = false;  // "(v5k-s)": 行く makes 行って, not 行いて
};
WordTags word_tags(std::string_view glosses);

struct Candidate {
  PositionRule rule;
  Reading reading;
  double gain;  // the weight it reads right, less the weight the context rules read right there
};

// The reading a position rule should give beside one neighbour, when one gains anything over
// the context rules' readings (`by_context`). Only the words a neighbour was seen in can make a
// rule; where it is only expected (a particle after a word) it can only cost: counted
// as a gain, the many rare compounds of a kanji would outvote its few common ones.
std::optional<Candidate> best_rule(const Neighbours::Counts& counts,
                                   const std::array<std::optional<Reading>, 4>& by_context);

// The entry of a kanji: its context rules (one per distinct reading of the four contexts),
// then the position rules that gain most, as many as the line can hold.
Entry make_entry(std::uint16_t code, const std::array<std::optional<Reading>, 4>& per_context,
                 std::vector<Candidate> cands);

// One reading of a kanji in a word, with its neighbours there (0 at the word's edge).
struct Occurrence {
  std::uint16_t before, after;
  int context;
  Reading read, base;  // as the word has it; before a sound change
  double weight;
};

// The weight of the occurrences that an entry reads as their words do, its rules applied as
// the reading stage applies them.
double score(const Entry& e, const std::vector<Occurrence>& occurrences);

}  // namespace dict
