// Writing record lines in bulk: the DOS text form of a record, for an untranslated Writer.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>

#include "platform/io.h"
#include "reading/record.h"

namespace reading {

inline constexpr std::size_t kRecordLineMax = kRecordColumns + 2;

// The record's bytes up to the first NUL, then CR LF; gives the count. A reading stage's
// record never holds a line feed (a lead byte before one is completed with 0xFF, and a
// reading ends at one), so this is byte for byte what "%s\n" gives on a text stream.
inline std::size_t record_line(const MojiBuf& record, unsigned char* out) {
  const std::span<const unsigned char> bytes = line_bytes(record);
  std::memcpy(out, bytes.data(), bytes.size());
  out[bytes.size()] = '\r';
  out[bytes.size() + 1] = '\n';
  return bytes.size() + 2;
}

// The lines of a batch of records, handed to the (untranslated) Writer in one piece.
inline void write_record_lines(platform::Writer& binary_out, std::span<const MojiBuf> records) {
  unsigned char text[256 * kRecordLineMax];
  std::size_t n = 0;
  for (const MojiBuf& r : records) {
    if (n + kRecordLineMax > sizeof text) {
      binary_out.write(std::span<const unsigned char>(text, n));
      n = 0;
    }
    n += record_line(r, text + n);
  }
  binary_out.write(std::span<const unsigned char>(text, n));
}

}  // namespace reading
