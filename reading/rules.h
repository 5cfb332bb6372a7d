// The reading selection rules: which reading of a kanji's dictionary line its neighbours choose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/kan_dictionary.h"
#include "formats/record.h"

namespace reading {

struct Tr2 {  // TR_2, a context rule
  std::array<unsigned char, 2> t_op;
  std::array<unsigned char, 8> t_red;
};
struct Tr3 {  // TR_3, a position rule
  std::array<unsigned char, 2> t_pos, t_chr, t_num;
};
static_assert(sizeof(Tr2) == 10 && sizeof(Tr3) == 6);

inline constexpr std::size_t kMaxRules = 10;  // rules beyond the tenth of a line are not read
using Tr2Table = std::array<Tr2, kMaxRules>;
using Tr3Table = std::array<Tr3, kMaxRules>;

// The sixteen operation codes; an operation's row is its byte offset here / 2.
inline constexpr unsigned char table_ope[] =
    "\x82\x60\x82\x50\x82\x61\x82\x51\x82\x62\x82\x52\x82\x63\x82\x53"   // Ａ１Ｂ２Ｃ３Ｄ４
    "\x82\x64\x82\x54\x82\x65\x82\x55\x82\x66\x82\x56\x82\x67\x82\x57";  // Ｅ５Ｆ６Ｇ７Ｈ８
// One row per operation, one column per context: '0' where the rule applies.
inline constexpr const char* t_o_s[16] = {
    "0111", "1000", "0011", "1100", "0101", "1010", "0001", "1110",
    "0110", "1001", "0010", "1101", "0100", "1011", "0000", "1111",
};

// Context 0-3: 2 for a word-forming previous record, 1 for a word-forming next record
// (class L, F or I); a missing neighbour is not word-forming.
int stat(const MojiBuf* previous, const MojiBuf* next);
// The digit of t_o_s for the operation (two bytes) in the context; an unknown code acts as Ａ.
char env_chk(int context, const unsigned char* op);

// The context rules of a NUL-terminated entry line ("２" layout from byte 4 in steps of 10,
// ended by ☆; "３" layout from byte 6 in steps of 12, ended by ＊). A rule is taken only
// when all its ten bytes lie before the end of the line.
int tr2set(const unsigned char* line, Tr2Table& tr);
// The position rules after the line's first ＊, six bytes each, ended by ☆.
int tr3set(const unsigned char* line, Tr3Table& t3);
// The context rule number a position rule picks (1 to `rules`), or 0. A matching rule marks
// the bound pair (seg '0') even when its number is out of range.
int poschk(MojiBuf* previous, const MojiBuf* next, const Tr3& rule, MojiBuf& current,
           int rules);

// The rules of one entry line, parsed once: what the line gives in each context, and its
// position rules. Applying it to a kanji's records has the effect of proc1, proc2 or proc3 on
// the line it came from.
struct PositionRule {  // a TR_3 decoded
  enum Where : unsigned char { kNever, kPrevious, kNext };
  std::uint16_t wanted;  // the neighbour's character code
  Where where;
  unsigned char number;  // 1 + the context rule whose reading is taken, or 0 for none
};
struct EntryRules {
  using Reading = std::array<unsigned char, 8>;
  std::array<Reading, kMaxRules> readings{};  // each context rule's reading, as copied
  std::array<unsigned char, 4> by_context{};  // per context: 1 + the rule that applies, or 0
  std::array<PositionRule, kMaxRules> position{};
  int positions = 0;  // position rules in `position`
  int contexts = 0;   // context rules in readings
};

// The entry's rules by its kind ("１", "２", "３"); none for a kind that gives no reading.
bool parse_entry(const unsigned char* line, EntryRules& rules);
// Sets the current record's reading (and the seg marks of matching position rules).
void apply_entry(const EntryRules& rules, MojiBuf* previous, MojiBuf& current,
                 const MojiBuf* next);

void proc1(const unsigned char* line, MojiBuf& current);
void proc2(const unsigned char* line, const MojiBuf* previous, MojiBuf& current,
           const MojiBuf* next);
void proc3(const unsigned char* line, MojiBuf* previous, MojiBuf& current, const MojiBuf* next);

// A classified record of a used batch: a kanji with a dictionary entry gets its reading by
// the entry's kind; the neighbours are the records beside it inside `used`.
void choose_reading(std::span<MojiBuf> used, std::size_t i, Dictionary& dict);

// choose_reading with each kanji's entry fetched and parsed on its first occurrence only: the
// dictionary and its index do not change during a run, so an entry's rules depend on its
// character alone.
class RuleCache {
 public:
  explicit RuleCache(Dictionary& dict);

  void choose_reading(std::span<MojiBuf> used, std::size_t i) {
    MojiBuf& current = used[i];
    if (current.k_c != 'L') {
      return;
    }
    std::uint32_t slot = slot_[static_cast<unsigned>(current.i_r[0]) << 8 | current.i_r[1]];
    if (slot == 0) {
      slot = fetch(current.i_r.data());
    }
    if (slot < 2) {
      return;
    }
    MojiBuf* previous = i > 0 ? &used[i - 1] : nullptr;
    const MojiBuf* next = i + 1 < used.size() ? &used[i + 1] : nullptr;
    apply_entry(entries_[slot - 2], previous, current, next);
  }
  // choose_reading for each record of the batch in order.
  void choose_readings(std::span<MojiBuf> used) {
    for (std::size_t i = 0; i < used.size(); ++i) {
      choose_reading(used, i);
    }
  }

 private:
  std::uint32_t fetch(const unsigned char* character);  // fills the character's slot

  Dictionary& dict_;
  // Per character code: 0 not fetched yet, 1 no rules (no entry, or a kind without a
  // reading), n + 2 entries_[n].
  std::vector<std::uint32_t> slot_;
  std::vector<EntryRules> entries_;
};

}  // namespace reading
