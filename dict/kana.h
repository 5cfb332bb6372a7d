// The character codes the dictionary builders work in: Shift-JIS codes, one per character, and
// the kana classes and conversions their readings need.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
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
// The last kana of a verb's continuative stem: the i and e rows of the hiragana, voiced or not
// (読み, 出し, 食べ).
inline bool is_continuative_ending(std::uint16_t c) {
  constexpr std::u16string_view kEndings = u"いきぎしじちぢにひびみりえけげせぜてでねへべめれ";
  return is_hiragana(c) &&
         kEndings.find(static_cast<char16_t>(u'\u3041' + (c - 0x829F))) != std::u16string_view::npos;
}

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

// The sound changes of the first kana of a compound's later part: voiced (rendaku, 本棚
// ほんだな) and, in the h row, half-voiced (発表 はっぴょう).
struct Voicing {
  std::uint16_t plain, voiced, half;
};
inline constexpr Voicing kVoicing[] = {
    {0x82A9, 0x82AA, 0},      {0x82AB, 0x82AC, 0},      {0x82AD, 0x82AE, 0},
    {0x82AF, 0x82B0, 0},      {0x82B1, 0x82B2, 0},      {0x82B3, 0x82B4, 0},
    {0x82B5, 0x82B6, 0},      {0x82B7, 0x82B8, 0},      {0x82B9, 0x82BA, 0},
    {0x82BB, 0x82BC, 0},      {0x82BD, 0x82BE, 0},      {0x82BF, 0x82C0, 0},
    {0x82C2, 0x82C3, 0},      {0x82C4, 0x82C5, 0},      {0x82C6, 0x82C7, 0},
    {0x82CD, 0x82CE, 0x82CF}, {0x82D0, 0x82D1, 0x82D2}, {0x82D3, 0x82D4, 0x82D5},
    {0x82D6, 0x82D7, 0x82D8}, {0x82D9, 0x82DA, 0x82DB}};
// The plain kana of a voiced or half-voiced one (が か, ぱ は); 0 for any other.
inline std::uint16_t unvoiced(std::uint16_t c) {
  for (const Voicing& v : kVoicing) {
    if (c == v.voiced || (v.half != 0 && c == v.half)) return v.plain;
  }
  return 0;
}

// A small kana said with the kana before it as one sound (ゃ of しゃ, ォ of フォ): ぁぃぅぇぉゃゅょゎ
// and their katakana.
inline bool is_glide(std::uint16_t c) {
  switch (c) {
    case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:  // ぁ ぃ ぅ ぇ ぉ
    case 0x82E1: case 0x82E3: case 0x82E5: case 0x82EC:               // ゃ ゅ ょ ゎ
    case 0x8340: case 0x8342: case 0x8344: case 0x8346: case 0x8348:  // ァ ィ ゥ ェ ォ
    case 0x8383: case 0x8385: case 0x8387: case 0x838E:               // ャ ュ ョ ヮ
      return true;
    default:
      return false;
  }
}

// A reading cannot start with a small kana, っ, ん or ー.
inline bool can_start(std::uint16_t c) {
  return !is_glide(c) && c != 0x82C1 && c != 0x82F1 && c != kChoon;  // っ ん ー
}

// Shift-JIS bytes to codes; a lead byte at the end stands alone.
Codes decode(std::string_view sjis);
Codes to_hiragana(const Codes& kana);
// Codes back to Shift-JIS bytes.
inline void put_code(std::string& s, std::uint16_t c) {
  if (c > 0xFF) s.push_back(static_cast<char>(c >> 8));
  s.push_back(static_cast<char>(c & 0xFF));
}

}  // namespace dict
