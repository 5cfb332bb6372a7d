// parse_kanjidic_line: the fields mkkandic and mkworddic need of a KANJIDIC line.
#include "dict/kanjidic.h"

#include <string>

namespace dict {

namespace {

// One reading token of KANJIDIC ("-ジ", "つ.ぐ", "-び"): its kana before the okurigana dot,
// and the kana up to the first okurigana kana for matching words that leave it out (受付).
struct Token {
  Codes own, with_okurigana, okurigana;
};
// Hyphens are dropped wherever they stand. A second dot, a code that is no kana, or nothing before
// the dot rejects the whole token.
std::optional<Token> reading_token(const Codes& t) {
  Token out;
  bool dot = false;
  for (std::uint16_t c : t) {
    if (c == '-') continue;
    if (c == '.') {
      if (dot) return std::nullopt;
      dot = true;
      continue;
    }
    if (!is_kana(c)) return std::nullopt;
    if (!dot) {
      out.own.push_back(kata_to_hira(c));
      continue;
    }
    out.okurigana.push_back(kata_to_hira(c));
    // Holds only at the first kana after the dot, so た.べる gives own た, with_okurigana たべ and
    // okurigana べる.
    if (out.with_okurigana.empty()) {
      out.with_okurigana = out.own;
      out.with_okurigana.push_back(kata_to_hira(c));
    }
  }
  if (out.own.empty()) return std::nullopt;
  return out;
}

bool hex(std::uint16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

KanjidicLine parse_kanjidic_line(std::string_view line, KanjiData& d) {
  if (line.empty() || line[0] == '#') return KanjidicLine::kSkip;
  const Codes codes = decode(line);
  // kanji, blank, four hex digits of its JIS code, blank, fields
  if (codes.size() < 7 || codes[0] < 0x100 || codes[1] != ' ' || codes[6] != ' ' ||
      !hex(codes[2]) || !hex(codes[3]) || !hex(codes[4]) || !hex(codes[5])) {
    return KanjidicLine::kBad;
  }
  // Cleared only once the line has the right form: after kSkip or kBad the caller's `d` is
  // unchanged.
  d = KanjiData{};
  d.info.code = codes[0];
  // Counts bytes, not codes: the kanji takes two and the blank one, so the digits start at byte 3.
  // The hex test above keeps stoi from throwing.
  d.info.jis = std::stoi(std::string(line.substr(3, 4)), nullptr, 16);
  bool names = false;
  std::vector<Codes> as_suffix, plain;  // KUN readings with and without a leading "-"
  std::size_t at = 7;
  while (at < codes.size()) {
    std::size_t end = at;
    while (end < codes.size() && codes[end] != ' ') ++end;
    const Codes token(codes.begin() + static_cast<long>(at),
                      codes.begin() + static_cast<long>(end));
    at = end + 1;
    if (token.empty()) continue;
    if (token[0] == '{' || token == Codes{'T', '2'}) break;
    if (token == Codes{'T', '1'}) {
      names = true;  // what follows are the readings in names
      continue;
    }
    if (!names && (token[0] == 'F' || token[0] == 'G')) {
      int value = 0;
      bool digits = token.size() > 1;
      for (std::size_t i = 1; i < token.size(); ++i) {
        // The cap on `value` bounds it at 999999, so a long run of digits cannot overflow; later
        // digits are still checked.
        if (token[i] < '0' || token[i] > '9')
          digits = false;
        else if (value < 100000)
          value = value * 10 + (token[i] - '0');
      }
      if (digits) (token[0] == 'F' ? d.info.freq : d.info.grade) = value;
      continue;
    }
    const std::uint16_t first = token[0] == '-' && token.size() > 1 ? token[1] : token[0];
    if (!is_kana(first)) continue;
    auto r = reading_token(token);
    if (!r) continue;
    if (names) {
      if (r->own.size() <= kReadingKana) d.nanori.push_back({r->own, false});
      continue;
    }
    const bool on = is_katakana(first);
    std::vector<Reading>& list = on ? d.info.on : d.info.kun;
    // Readings that differ only in okurigana share one entry: い.く and い.ける put い in the list once,
    // yet add both いく and いけ to `extra`.
    if (r->own.size() > kReadingKana) {
      ++d.info.dropped;
    } else if (std::none_of(list.begin(), list.end(),
                            [&](const Reading& x) { return x.kana == r->own; })) {
      list.push_back({r->own, on});
    }
    // The added kana counts towards the limit: a stem of four kana stays in the list but gives no
    // `extra` reading.
    if (!on && !r->with_okurigana.empty() && r->with_okurigana.size() <= kReadingKana) {
      d.extra.push_back({r->with_okurigana, false});
    }
    if (!on && !r->okurigana.empty() && r->own.size() <= kReadingKana) {
      d.okurigana.emplace_back(r->own, r->okurigana);
    }
    if (!on) (token[0] == '-' ? as_suffix : plain).push_back(r->own);
  }
  // Waits for the end of the fields, since the plain form may follow the suffix one: -がた counts as
  // suffix only if no がた without the hyphen occurs anywhere in the line.
  for (const Codes& s : as_suffix) {
    if (std::find(plain.begin(), plain.end(), s) == plain.end() &&
        std::find(d.suffix_only.begin(), d.suffix_only.end(), s) == d.suffix_only.end()) {
      d.suffix_only.push_back(s);
    }
  }
  return KanjidicLine::kEntry;
}

}  // namespace dict
