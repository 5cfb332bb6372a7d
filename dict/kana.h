// The character codes the dictionary builders work in: Shift-JIS codes, one per character, and
// the kana classes and conversions their readings need.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace dict {

// Text is handled as Shift-JIS character codes (first byte high), one code per character;
// a single-byte character is its byte.
using Codes = std::vector<std::uint16_t>;

inline constexpr std::size_t kReadingKana = 4;  // a reading is eight bytes: four kana at most

struct Reading {
  Codes kana;       // in hiragana, the form readings are compared in
  bool on = false;  // written in katakana
  bool operator==(const Reading&) const = default;
};

inline constexpr std::uint16_t kChoon = 0x815B;     // ー
inline constexpr std::uint16_t kRepeat = 0x8158;    // 々
inline constexpr std::uint16_t kSmallTsu = 0x82C1;  // っ

inline bool is_kanji(std::uint16_t c) { return c >= 0x889F && c <= 0xEA9E; }
inline bool is_hiragana(std::uint16_t c) { return c >= 0x829F && c <= 0x82F1; }
inline bool is_katakana(std::uint16_t c) { return c >= 0x8340 && c <= 0x8396; }
inline bool is_kana(std::uint16_t c) { return is_hiragana(c) || is_katakana(c) || c == kChoon; }

inline std::uint16_t hira_to_kata(std::uint16_t c) {
  if (!is_hiragana(c)) return c;
  const int i = c - 0x829F;
  return static_cast<std::uint16_t>(0x8340 + i + (i >= 63 ? 1 : 0));  // 0x837F is no character
}
inline std::uint16_t kata_to_hira(std::uint16_t c) {
  if (c < 0x8340 || c > 0x8393 || c == 0x837F) return c;  // ヴ ヵ ヶ have no hiragana here
  const int i = c - 0x8340;
  return static_cast<std::uint16_t>(0x829F + i - (i > 63 ? 1 : 0));
}

// A reading cannot start with a small kana, ん or ー.
inline bool can_start(std::uint16_t c) {
  constexpr std::uint16_t small[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1,
                                     0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x82F1, kChoon};
  return std::find(std::begin(small), std::end(small), c) == std::end(small);
}

// Shift-JIS bytes to codes; a lead byte at the end stands alone.
Codes decode(std::string_view sjis);
Codes to_hiragana(const Codes& kana);
// Codes back to Shift-JIS bytes.
void put_code(std::string& s, std::uint16_t c);

}  // namespace dict
