// Writing record lines in bulk: the DOS text form of a record, for an untranslated Writer.
#pragma once

#include <span>

#include "platform/io.h"
#include "formats/record.h"

namespace reading {

// The lines of a batch of records: each record's bytes up to the first NUL, then CR LF. A
// reading stage's record never holds a line feed (a lead byte before one is completed with
// 0xFF, and a reading ends at one), so this is byte for byte what "%s\n" gives on a text
// stream.
inline void write_record_lines(platform::Writer& binary_out, std::span<const MojiBuf> records) {
  write_sentence(binary_out, records);
}

}  // namespace reading
