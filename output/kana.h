// Kana in records: readings turned into hiragana, characters copied as they are.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "formats/record.h"

namespace output {

// A Shift-JIS lead byte takes the next byte with it.
inline bool is_lead(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

// Katakana 0x8340-0x8393 (ァ to ン) have hiragana at the same place in the hiragana row;
// ヴ, ヵ and ヶ have none in Shift-JIS.
inline unsigned katakana_to_hiragana(unsigned code) {
  if (code >= 0x8340 && code <= 0x837E) return code - 0x8340 + 0x829F;
  if (code >= 0x8380 && code <= 0x8393) return code - 0x8380 + 0x82DE;
  return code;
}

// True when the record carries a reading (its eight reading bytes are not all spaces).
inline bool has_reading(const reading::MojiBuf& record) {
  return std::memcmp(record.read.data(), "        ", record.read.size()) != 0;
}

// The length of the record's reading without the half-width spaces that pad it, from its
// eight bytes at once: the padding is the high bytes that equal a blank (most records, all of
// whose bytes do, have a length of 0).
inline std::size_t reading_length(const reading::MojiBuf& record) {
  static_assert(sizeof record.read == 8);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < 8; ++i) bytes |= std::uint64_t{record.read[i]} << (8 * i);
  bytes ^= 0x2020202020202020ULL;
  return bytes == 0 ? 0 : 8 - static_cast<std::size_t>(std::countl_zero(bytes)) / 8;
}

// Writes the record's reading at `out` (room for the eight reading bytes): its bytes up to the
// half-width spaces that pad it, with every katakana that has a hiragana form turned into it.
// Other bytes are copied as they are. Gives the end of what it wrote.
inline char* put_hiragana_reading(const reading::MojiBuf& record, char* out) {
  const std::size_t len = reading_length(record);
  for (std::size_t i = 0; i < len; ++i) {
    const unsigned char b = record.read[i];
    if (is_lead(b) && i + 1 < len) {
      const unsigned code = katakana_to_hiragana(b << 8 | record.read[i + 1]);
      *out++ = static_cast<char>(code >> 8);
      *out++ = static_cast<char>(code & 0xFF);
      ++i;
    } else {
      *out++ = static_cast<char>(b);
    }
  }
  return out;
}

inline void append_hiragana_reading(const reading::MojiBuf& record, std::string& out) {
  char text[sizeof record.read];  // the converted reading, handed over in one piece
  out.append(text, static_cast<std::size_t>(put_hiragana_reading(record, text) - text));
}

// Writes the record's character at `out` (room for two bytes): two bytes for a double-byte
// character; one byte for a single-byte character, whose second byte is the padding space
// (any other second byte is kept too, so that nothing of the record is lost).
inline char* put_character(const reading::MojiBuf& record, char* out) {
  const bool two = is_lead(record.i_r[0]) || record.i_r[1] != ' ';
  out[0] = static_cast<char>(record.i_r[0]);
  out[1] = static_cast<char>(record.i_r[1]);
  return out + (two ? 2 : 1);
}

inline void append_character(const reading::MojiBuf& record, std::string& out) {
  char text[2];
  out.append(text, static_cast<std::size_t>(put_character(record, text) - text));
}

}  // namespace output
