// The reading selection rules: which reading of a kanji's dictionary line its neighbours choose.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "reading/dictionary.h"
#include "reading/record.h"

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

void proc1(const unsigned char* line, MojiBuf& current);
void proc2(const unsigned char* line, const MojiBuf* previous, MojiBuf& current,
           const MojiBuf* next);
void proc3(const unsigned char* line, MojiBuf* previous, MojiBuf& current, const MojiBuf* next);

// A classified record of a used batch: a kanji with a dictionary entry gets its reading by
// the entry's kind; the neighbours are the records beside it inside `used`.
void choose_reading(std::span<MojiBuf> used, std::size_t i, Dictionary& dict);

}  // namespace reading
