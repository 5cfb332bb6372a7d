// The record's line forms, shared by every stage.
#include "reading/record.h"

#include <cstring>

namespace reading {

MojiBuf fresh_record() {
  MojiBuf r;
  std::memset(&r, ' ', sizeof r);
  r.eor = 0;
  return r;
}

MojiBuf record_from_line(std::span<const unsigned char> line) {
  MojiBuf r = fresh_record();
  auto* bytes = reinterpret_cast<unsigned char*>(&r);
  for (std::size_t i = 0; i < line.size() && i < kRecordColumns && line[i] != 0; ++i) {
    bytes[i] = line[i];
  }
  return r;
}

std::span<const unsigned char> line_bytes(const MojiBuf& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  std::size_t n = 0;
  while (n < kRecordColumns && bytes[n] != 0) {
    ++n;
  }
  return {bytes, n};
}

bool read_record(platform::Reader& in, MojiBuf& record) {
  unsigned char line[kLineBuffer];
  std::size_t len = 0;
  if (!in.read_line(line, kLineBuffer - 1, &len)) {
    return false;
  }
  record = record_from_line(std::span<const unsigned char>(line, len));
  return true;
}

int read_sentence(platform::Reader& in, std::span<MojiBuf> area) {
  if (in.eof()) {
    return -1;
  }
  int count = 0;
  for (MojiBuf& slot : area) {
    slot = fresh_record();
    auto* bytes = reinterpret_cast<unsigned char*>(&slot);
    std::size_t len = 0;
    // Only the first 14 of the 255 bytes a line buffer holds reach the record.
    if (!in.read_line(bytes, kRecordColumns, &len)) {
      return count;
    }
    // A NUL ends the line's text: the columns from it on keep their spaces.
    for (std::size_t i = 0; i < len; ++i) {
      if (bytes[i] == 0) {
        std::memset(bytes + i, ' ', kRecordColumns - i);
        break;
      }
    }
    ++count;
    if (slot.i_r[0] == 0x81 && (slot.i_r[1] == 0x42 || slot.i_r[1] == 0x41)) {
      break;
    }
  }
  return count;
}

}  // namespace reading
