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
constexpr unsigned char kAsteriskText[] = "\x81\x96";  // ＊

unsigned code_at(const unsigned char* p) { return sjis::knj2int(p[0], p[1]); }

bool word_forming(const MojiBuf* r) {
  return r != nullptr && (r->k_c == 'L' || r->k_c == 'F' || r->k_c == 'I');
}

// A NUL or a line feed ends the reading: the rest of `read` becomes NUL, so a short
// dictionary line never puts a line end inside a record line.
void copy_reading(const unsigned char* from, MojiBuf& current) {
  bool ended = false;
  for (std::size_t i = 0; i < current.read.size(); ++i) {
    ended = ended || from[i] == 0 || from[i] == '\n';
    current.read[i] = ended ? 0 : from[i];
  }
}

// The first context rule that applies in the records' context.
void apply_context(const Tr2Table& rules, int count, const MojiBuf* previous, MojiBuf& current,
                   const MojiBuf* next) {
  const int context = stat(previous, next);
  for (int i = 0; i < count; ++i) {
    if (env_chk(context, rules[i].t_op.data()) == '0') {
      copy_reading(rules[i].t_red.data(), current);
      return;
    }
  }
}

}  // namespace

int stat(const MojiBuf* previous, const MojiBuf* next) {
  return (word_forming(previous) ? 2 : 0) + (word_forming(next) ? 1 : 0);
}

char env_chk(int context, const unsigned char* op) {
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
  for (std::size_t at = third_kind ? 6 : 4; count < static_cast<int>(kMaxRules); at += step) {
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
    if (at + sizeof(Tr3) > length || code_at(line + at) == kStar) {
      break;
    }
    std::memcpy(&t3[static_cast<std::size_t>(count++)], line + at, sizeof(Tr3));
  }
  return count;
}

int poschk(MojiBuf* previous, const MojiBuf* next, const Tr3& rule, MojiBuf& current,
           int rules) {
  const unsigned wanted = code_at(rule.t_chr.data());
  const unsigned where = code_at(rule.t_pos.data());
  if (where == kBefore && previous != nullptr && code_at(previous->i_r.data()) == wanted) {
    previous->seg = '0';
  } else if (where == kAfter && next != nullptr && code_at(next->i_r.data()) == wanted) {
    current.seg = '0';
  } else {
    return 0;
  }
  const int number = static_cast<int>(code_at(rule.t_num.data())) - static_cast<int>(kZero);
  return number >= 1 && number <= rules ? number : 0;
}

void proc1(const unsigned char* line, MojiBuf& current) {
  // Bytes 4-11; a shorter line ends the copy at its line feed or NUL first.
  if (std::strlen(reinterpret_cast<const char*>(line)) < 4) {
    copy_reading(reinterpret_cast<const unsigned char*>(""), current);
    return;
  }
  copy_reading(line + 4, current);
}

void proc2(const unsigned char* line, const MojiBuf* previous, MojiBuf& current,
           const MojiBuf* next) {
  Tr2Table tr;
  const int count = tr2set(line, tr);
  apply_context(tr, count, previous, current, next);
}

void proc3(const unsigned char* line, MojiBuf* previous, MojiBuf& current, const MojiBuf* next) {
  Tr2Table t2;
  Tr3Table t3;
  const int contexts = tr2set(line, t2);
  const int positions = tr3set(line, t3);
  for (int i = 0; i < positions; ++i) {
    if (const int r = poschk(previous, next, t3[static_cast<std::size_t>(i)], current, contexts)) {
      copy_reading(t2[static_cast<std::size_t>(r - 1)].t_red.data(), current);
      return;
    }
  }
  apply_context(t2, contexts, previous, current, next);
}

void choose_reading(std::span<MojiBuf> used, std::size_t i, Dictionary& dict) {
  MojiBuf& current = used[i];
  if (current.k_c != 'L') {
    return;
  }
  const unsigned char* line = dict.k_read(current.i_r.data());
  if (line == nullptr) {
    return;
  }
  MojiBuf* previous = i > 0 ? &used[i - 1] : nullptr;
  const MojiBuf* next = i + 1 < used.size() ? &used[i + 1] : nullptr;
  switch (code_at(line)) {
    case kKind1:
      proc1(line, current);
      break;
    case kKind2:
      proc2(line, previous, current, next);
      break;
    case kKind3:
      proc3(line, previous, current, next);
      break;
    default:
      break;  // another kind is fetched but gives no reading
  }
}

}  // namespace reading
