// The reading selection rules shared by vemlit and wordread.
#include "reading/rules.h"

#include <cstring>

#include "sjislib/sjislib.h"

namespace reading {
namespace {

constexpr unsigned kKind1 = 0x8250;     // １
constexpr unsigned kKind2 = 0x8251;     // ２
constexpr unsigned kKind3 = 0x8252;     // ３
constexpr unsigned kStar = 0x8199;      // ☆
constexpr unsigned kAsterisk = 0x8196;  // ＊
constexpr unsigned kBefore = 0x826C;    // Ｍ
constexpr unsigned kAfter = 0x826D;     // Ｎ
constexpr unsigned kZero = 0x824F;      // ０
// The same mark as kAsterisk, kept as NUL-terminated bytes because sjis::instr searches for a
// string, while the other tests compare codes.
constexpr unsigned char kAsteriskText[] = "\x81\x96";  // ＊

// Reads p[0] and p[1], so callers must make sure both bytes exist. The first byte is the high one:
// 0x82 0x50 gives 0x8250, the form of the constants above.
unsigned code_at(const unsigned char* p) { return sjis::knj2int(p[0], p[1]); }

bool word_forming(const MojiBuf* r) {
  return r != nullptr && (r->k_c == 'L' || r->k_c == 'F' || r->k_c == 'I');
}

// A NUL or a line feed ends the reading: the rest of `read` becomes NUL, so a short
// dictionary line never puts a line end inside a record line.
void copy_reading(const unsigned char* from, MojiBuf& current) {
  bool ended = false;
  for (std::size_t i = 0; i < current.read.size(); ++i) {
    // Once `ended` is set, from[i] is not read again, so a short line is never read past its NUL.
    // "AB\n" gives A, B and six NULs.
    ended = ended || from[i] == 0 || from[i] == '\n';
    current.read[i] = ended ? 0 : from[i];
  }
}

// The context rules of the line: their readings as copied, and which applies in each context.
void parse_context(const unsigned char* line, EntryRules& rules) {
  Tr2Table tr;
  rules.contexts = tr2set(line, tr);
  for (int i = 0; i < rules.contexts; ++i) {
    MojiBuf copied = fresh_record();
    copy_reading(tr[static_cast<std::size_t>(i)].t_red.data(), copied);
    rules.readings[static_cast<std::size_t>(i)] = copied.read;
  }
  for (int context = 0; context < 4; ++context) {
    for (int i = 0; i < rules.contexts; ++i) {
      // The rules are tried in line order and the first that applies wins. Its number is stored
      // plus one, so the zero from initialisation still means that no rule applies in this
      // context.
      if (env_chk(context, tr[static_cast<std::size_t>(i)].t_op.data()) == '0') {
        rules.by_context[static_cast<std::size_t>(context)] = static_cast<unsigned char>(i + 1);
        break;
      }
    }
  }
}

// The first context rule that applies in the records' context.
void apply_context(const EntryRules& rules, const MojiBuf* previous, MojiBuf& current,
                   const MojiBuf* next) {
  const unsigned char pick = rules.by_context[static_cast<std::size_t>(stat(previous, next))];
  // Without an applicable rule the record keeps the reading it came with.
  if (pick != 0) {
    current.read = rules.readings[pick - 1u];
  }
}

}  // namespace

int stat(const MojiBuf* previous, const MojiBuf* next) {
  return (word_forming(previous) ? 2 : 0) + (word_forming(next) ? 1 : 0);
}

char env_chk(int context, const unsigned char* op) {
  // The two operation bytes carry no terminator of their own, so they are copied into a string for
  // the search. Ｂ is found at byte 4, hence row 2, "0011": it applies in contexts 0 and 1.
  const unsigned char pattern[3] = {op[0], op[1], 0};
  const int row = sjis::instr(table_ope, pattern) / 2;  // -1 / 2 is row 0: Ａ
  return t_o_s[row][context];
}

int tr2set(const unsigned char* line, Tr2Table& tr) {
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(line));
  const bool third_kind = length >= 2 && code_at(line) == kKind3;
  const std::size_t step = third_kind ? 12 : 10;
  const unsigned end_mark = third_kind ? kAsterisk : kStar;
  int count = 0;
  // In the "３" layout two other bytes precede each rule and follow the last: two rules sit at 6
  // and 18, and the ＊ is looked for at 30. In the "２" layout they sit at 4 and 14, with the ☆ at
  // 24.
  for (std::size_t at = third_kind ? 6 : 4; count < static_cast<int>(kMaxRules); at += step) {
    // The order matters: `at` must be inside the line before code_at reads there, and its second
    // byte is then at worst the terminating NUL.
    if (at >= length || code_at(line + at) == end_mark || at + sizeof(Tr2) > length) {
      break;
    }
    std::memcpy(&tr[static_cast<std::size_t>(count++)], line + at, sizeof(Tr2));
  }
  return count;
}

int tr3set(const unsigned char* line, Tr3Table& t3) {
  const int star = sjis::instr(line, kAsteriskText);
  if (star < 0) {
    return 0;
  }
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(line));
  int count = 0;
  for (std::size_t at = static_cast<std::size_t>(star) + 2; count < static_cast<int>(kMaxRules);
       at += sizeof(Tr3)) {
    // The length test comes first, so code_at stays inside the line. With ＊ at byte 4 of a 19-byte
    // line, rules at 6 and 12 are taken, and 18 + 6 > 19 stops the loop.
    if (at + sizeof(Tr3) > length || code_at(line + at) == kStar) {
      break;
    }
    std::memcpy(&t3[static_cast<std::size_t>(count++)], line + at, sizeof(Tr3));
  }
  return count;
}

namespace {

PositionRule decode(const Tr3& rule, int rules) {
  const unsigned where = code_at(rule.t_pos.data());
  // Full-width digits have consecutive codes, so ２ gives 0x8251 - 0x824F = 2. The subtraction is
  // signed: a code below ０ goes negative and fails the range check.
  const int number = static_cast<int>(code_at(rule.t_num.data())) - static_cast<int>(kZero);
  return {static_cast<std::uint16_t>(code_at(rule.t_chr.data())),
          where == kBefore  ? PositionRule::kPrevious
          : where == kAfter ? PositionRule::kNext
                            : PositionRule::kNever,
          static_cast<unsigned char>(number >= 1 && number <= rules ? number : 0)};
}

// The neighbours' codes by PositionRule::Where; kNoCode for a neighbour that is missing.
constexpr std::uint32_t kNoCode = 0x10000;
using Seen = std::array<std::uint32_t, 3>;
Seen seen_by(const MojiBuf* previous, const MojiBuf* next) {
  // The order must follow PositionRule::Where. Element 0 belongs to kNever, and kNoCode exceeds
  // any 16-bit `wanted`, so neither such a rule nor a missing neighbour can match.
  return {kNoCode, previous != nullptr ? code_at(previous->i_r.data()) : kNoCode,
          next != nullptr ? code_at(next->i_r.data()) : kNoCode};
}

// A matching rule marks the bound pair: the character before, or the kanji itself.
int position_result(const PositionRule& rule, const Seen& seen, MojiBuf* previous,
                    MojiBuf& current) {
  // Passing this test with kPrevious also proves that `previous` is not null, which the write to
  // its seg relies on.
  if (seen[rule.where] != rule.wanted) {
    return 0;
  }
  (rule.where == PositionRule::kPrevious ? *previous : current).seg = '0';
  return rule.number;
}

}  // namespace

int poschk(MojiBuf* previous, const MojiBuf* next, const Tr3& rule, MojiBuf& current,
           int rules) {
  return position_result(decode(rule, rules), seen_by(previous, next), previous, current);
}

void proc1(const unsigned char* line, MojiBuf& current) {
  // Bytes 4-11; a shorter line ends the copy at its line feed or NUL first.
  if (std::strlen(reinterpret_cast<const char*>(line)) < 4) {
    copy_reading(reinterpret_cast<const unsigned char*>(""), current);
    return;
  }
  // At least four bytes are present here, so line + 4 is at worst the terminating NUL, where the
  // copy ends.
  copy_reading(line + 4, current);
}

namespace {

// A kind "３" line: its context rules, then its position rules.
void parse_positions(const unsigned char* line, EntryRules& rules) {
  // The context rules must be parsed first: decode needs their count to turn an out-of-range
  // number into 0.
  parse_context(line, rules);
  Tr3Table t3;
  rules.positions = tr3set(line, t3);
  for (int i = 0; i < rules.positions; ++i) {
    rules.position[static_cast<std::size_t>(i)] =
        decode(t3[static_cast<std::size_t>(i)], rules.contexts);
  }
}

}  // namespace

bool parse_entry(const unsigned char* line, EntryRules& rules) {
  // Clears what an earlier line left in `rules`; the parsers below fill in only the entries they
  // find.
  rules = EntryRules{};
  switch (code_at(line)) {
    case kKind1: {
      MojiBuf copied = fresh_record();
      proc1(line, copied);
      rules.readings[0] = copied.read;
      rules.contexts = 1;
      rules.by_context = {1, 1, 1, 1};  // one reading whatever the neighbours
      return true;
    }
    case kKind2:
      parse_context(line, rules);
      return true;
    case kKind3:
      parse_positions(line, rules);
      return true;
    default:
      return false;  // another kind is fetched but gives no reading
  }
}

void apply_entry(const EntryRules& rules, MojiBuf* previous, MojiBuf& current,
                 const MojiBuf* next) {
  // A position rule that matches decides; the context rules are not consulted then.
  const Seen seen = seen_by(previous, next);
  for (int i = 0; i < rules.positions; ++i) {
    const int r = position_result(rules.position[static_cast<std::size_t>(i)], seen, previous,
                                  current);
    // A match numbered 0 has set its seg mark but chosen nothing, so the loop goes on and a later
    // match may mark too. For あ亜ア, Ｍあ０ marks あ, then Ｎア２ marks 亜 and takes reading 2.
    if (r != 0) {
      current.read = rules.readings[static_cast<std::size_t>(r - 1)];
      return;
    }
  }
  apply_context(rules, previous, current, next);
}

void proc2(const unsigned char* line, const MojiBuf* previous, MojiBuf& current,
           const MojiBuf* next) {
  EntryRules rules;
  parse_context(line, rules);
  apply_context(rules, previous, current, next);
}

void proc3(const unsigned char* line, MojiBuf* previous, MojiBuf& current, const MojiBuf* next) {
  EntryRules rules;
  parse_positions(line, rules);
  apply_entry(rules, previous, current, next);
}

void choose_reading(std::span<MojiBuf> used, std::size_t i, Dictionary& dict) {
  MojiBuf& current = used[i];
  if (current.k_c != 'L') {
    return;
  }
  const unsigned char* line = dict.k_read(current.i_r.data());
  EntryRules rules;
  if (line == nullptr || !parse_entry(line, rules)) {
    return;
  }
  // `previous` is writable because a position rule may mark it. Both neighbours must already have
  // their k_c, since the context is computed from it.
  MojiBuf* previous = i > 0 ? &used[i - 1] : nullptr;
  const MojiBuf* next = i + 1 < used.size() ? &used[i + 1] : nullptr;
  apply_entry(rules, previous, current, next);
}

RuleCache::RuleCache(Dictionary& dict) : dict_(dict), slot_(std::size_t{1} << 16, 0) {}

std::uint32_t RuleCache::fetch(const unsigned char* character) {
  // This index must agree with the one the inline choose_reading computes. The reference stays
  // valid because slot_ is never resized after construction.
  std::uint32_t& slot = slot_[code_at(character)];
  const unsigned char* line = dict_.k_read(character);
  EntryRules rules;
  if (line != nullptr && parse_entry(line, rules)) {
    entries_.push_back(rules);
    // Taken after the push: the first entry gives slot 2, which choose_reading maps back to
    // entries_[0].
    slot = static_cast<std::uint32_t>(entries_.size() + 1);
  } else {
    // Failures are remembered as well, so a character without rules is searched for in the
    // dictionary just once.
    slot = 1;
  }
  return slot;
}

}  // namespace reading
