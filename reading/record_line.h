// Writing record lines in bulk: the DOS text form of a record, for an untranslated Writer.
#pragma once

#include <cstring>
#include <span>

#include "platform/io.h"
#include "reading/record.h"

namespace reading {

// The record's bytes up to the first NUL, then CR LF, written in one piece. A reading stage's
// record never holds a line feed (a lead byte before one is completed with 0xFF, and a
// reading ends at one), so this is byte for byte what "%s\n" gives on a text stream.
inline void write_record_line(platform::Writer& binary_out, const MojiBuf& record) {
  const std::span<const unsigned char> bytes = line_bytes(record);
  unsigned char line[kRecordColumns + 2];
  std::memcpy(line, bytes.data(), bytes.size());
  line[bytes.size()] = '\r';
  line[bytes.size() + 1] = '\n';
  binary_out.write(std::span<const unsigned char>(line, bytes.size() + 2));
}

}  // namespace reading
