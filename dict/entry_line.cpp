// entry_line: kan.tbl's three kinds of line.
#include "dict/entry_line.h"

namespace dict {

namespace {

// Turns an Entry into one line, its layout chosen by which rules the entry holds, and the kanji
// map into the grade list. Both build their bytes through put_code, and put_reading pads each
// reading to a fixed width so that what follows it stays in its column.
constexpr std::uint16_t kKindOne = 0x8250;    // １
constexpr std::uint16_t kKindTwo = 0x8251;    // ２
constexpr std::uint16_t kKindThree = 0x8252;  // ３
constexpr std::uint16_t kStar = 0x8199;       // ☆ ends the rules
constexpr std::uint16_t kAsterisk = 0x8196;   // ＊ starts the position rules
constexpr std::uint16_t kWideSpace = 0x8140;  // 　 fills the bytes nobody reads
constexpr std::uint16_t kBefore = 0x826C;     // Ｍ
constexpr std::uint16_t kAfter = 0x826D;      // Ｎ
constexpr std::uint16_t kWideZero = 0x824F;   // ０

void put_reading(std::string& s, const Reading& r) {
  for (std::uint16_t c : r.kana) put_code(s, r.on ? hira_to_kata(c) : c);
  // The reading must hold at most kReadingKana kana, since this unsigned difference would wrap to
  // a huge count. Two kana take four bytes and get four spaces.
  s.append(2 * (kReadingKana - r.kana.size()), ' ');
}

}  // namespace

std::string entry_line(const Entry& e) {
  std::string s;
  // This layout does not write the operation, so a single rule may use it only if it applies in
  // all contexts; one with a narrower mask takes kind two.
  if (e.position.empty() && e.context.size() == 1 && e.context[0].op == kOpForMask[kAllContexts]) {
    put_code(s, kKindOne);
    put_code(s, e.code);
    put_reading(s, e.context[0].reading);
    return s;
  }
  if (e.position.empty()) {
    put_code(s, kKindTwo);
    put_code(s, e.code);
    for (const ContextRule& r : e.context) {
      put_code(s, r.op);
      put_reading(s, r.reading);
    }
    put_code(s, kStar);
    return s;
  }
  put_code(s, kKindThree);
  put_code(s, e.code);
  put_code(s, kWideSpace);
  for (const ContextRule& r : e.context) {
    put_code(s, r.op);
    put_reading(s, r.reading);
    put_code(s, kWideSpace);
  }
  put_code(s, kAsterisk);
  for (const PositionRule& p : e.position) {
    put_code(s, p.before ? kBefore : kAfter);
    put_code(s, p.partner);
    // The wide digits have consecutive codes, so rule 2 becomes 0x8251. One digit is written,
    // which limits the number to 9.
    put_code(s, static_cast<std::uint16_t>(kWideZero + p.rule));
  }
  put_code(s, kStar);
  return s;
}

std::string grade_lines(const std::map<std::uint16_t, KanjiData>& kanji) {
  std::string s;
  for (const auto& [code, k] : kanji) {
    if (k.info.grade <= 0 || code < 0x100) continue;
    put_code(s, code);
    s += std::to_string(k.info.grade);
    s.push_back('\n');
  }
  return s;
}

}  // namespace dict
