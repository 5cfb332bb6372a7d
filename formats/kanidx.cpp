// Building kan.idx from kan.tbl.
#include "formats/kanidx.h"

#include <cstdio>

namespace reading {

// Turns the lines of kan.tbl into index entries, and entries into the bytes of kan.idx. The
// builder makes one pass, and a refused line or a read error gives a message and no entries.
// kan_idx_bytes checks nothing itself and relies on the builder's cap on their number.
KanIdxResult build_kan_idx(platform::Reader& tbl) {
  KanIdxResult result;
  unsigned char line[256];
  std::size_t len = 0;
  long number = 0;
  unsigned previous = 0;
  for (;;) {
    // Taken before the read, which moves the position on to the next line.
    const std::int64_t at = tbl.tell();
    if (!tbl.read_line(line, 255, &len)) {
      break;
    }
    ++number;
    char message[160];
    if (len < 4) {
      std::snprintf(message, sizeof message, "line %ld: too short for an entry kind and a kanji",
                    number);
      return {{}, message};
    }
    const unsigned code = static_cast<unsigned>(line[2]) << 8 | line[3];
    // Equal codes are refused too. The comparison is unsigned, since a code such as 0xE040 is
    // negative in the entry's int16_t.
    if (!result.entries.empty() && code <= previous) {
      std::snprintf(message, sizeof message,
                    "line %ld: code %04X is not above the code %04X of the line before", number,
                    code, previous);
      return {{}, message};
    }
    // 5461 entries take 32766 bytes; one more would take 32772, which the signed size word reads
    // as negative.
    if (result.entries.size() == kMaxIndexEntries) {
      std::snprintf(message, sizeof message,
                    "line %ld: more lines than the index holds (%zu)", number, kMaxIndexEntries);
      return {{}, message};
    }
    if (at > INT32_MAX) {
      std::snprintf(message, sizeof message, "line %ld: offset beyond the index format", number);
      return {{}, message};
    }
    result.entries.push_back({static_cast<std::int16_t>(code), static_cast<std::int32_t>(at)});
    previous = code;
  }
  // read_line gives false at the end and on an error alike, so without this a table read in part
  // would pass as whole.
  if (tbl.error()) {
    return {{}, "read error"};
  }
  return result;
}

std::vector<unsigned char> kan_idx_bytes(const std::vector<KIndex>& entries) {
  std::vector<unsigned char> bytes;
  const auto size = static_cast<std::uint16_t>(entries.size() * 6);
  bytes.push_back(static_cast<unsigned char>(size & 0xFF));
  bytes.push_back(static_cast<unsigned char>(size >> 8));
  for (const KIndex& e : entries) {
    const auto kan = static_cast<std::uint16_t>(e.kan);
    const auto pos = static_cast<std::uint32_t>(e.pos);
    bytes.push_back(static_cast<unsigned char>(kan & 0xFF));
    bytes.push_back(static_cast<unsigned char>(kan >> 8));
    // Low byte first: 320 becomes 40 01 00 00 in hexadecimal.
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<unsigned char>(pos >> shift & 0xFF));
    }
  }
  return bytes;
}

}  // namespace reading
