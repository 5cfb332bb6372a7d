// TORVEN: the character frequency list.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/io.h"

namespace torven {

// A byte that opens a two-byte character: 0x81-0x9F and 0xE0-0xFD. 0xA0 and 0xFE stand alone.
constexpr bool opens_pair(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
}

struct Counts {
  std::array<std::uint64_t, 256> single{};
  std::vector<std::uint64_t> pair = std::vector<std::uint64_t>(65536);  // by the 16-bit code
};

enum class Outcome { kCounted, kEndsInsidePair, kFailedRead };

// Counts every character of `in` (read untranslated: Ctrl-Z is a character like any other).
Outcome count(platform::Reader& in, Counts& counts);

// Writes the list: single-byte characters by byte value, then two-byte characters by code,
// each line the character (a single byte padded with a blank) and its five-byte count field.
void list(const Counts& counts, platform::Writer& out);

// The whole program, in the current directory.
int run();

}  // namespace torven
