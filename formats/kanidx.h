// Building kan.idx from kan.tbl: the code of bytes 2-3 and the true byte offset of every line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io.h"

namespace reading {

struct KIndex {  // K_INDEX as it is stored: kan (2 bytes) then pos (4 bytes), little-endian
  std::int16_t kan;
  std::int32_t pos;
};

// The index format's limit: the size word is a signed 16-bit count of 6-byte entries.
inline constexpr std::size_t kMaxIndexEntries = 5461;

struct KanIdxResult {
  std::vector<KIndex> entries;
  std::string error;  // empty on success; otherwise a message that names the line
};

// Reads kan.tbl (opened in text mode) from its start. Every line is one entry, a line
// longer than 255 bytes included (its rest is skipped). Refuses codes that are not strictly
// ascending and more lines than the index holds.
KanIdxResult build_kan_idx(platform::Reader& tbl);

// The bytes of kan.idx for these entries: the size word, then 6 bytes per entry.
std::vector<unsigned char> kan_idx_bytes(const std::vector<KIndex>& entries);

}  // namespace reading
