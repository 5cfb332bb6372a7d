// The record's line forms, shared by every stage.
#include "formats/record.h"

#include <cstdint>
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

namespace {

// Whether any of the eight bytes at p is below `limit` (at most 0x80).
inline bool has_byte_below(const unsigned char* p, unsigned char limit) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  return ((x - 0x0101010101010101ULL * limit) & ~x & 0x8080808080808080ULL) != 0;
}

// A line of exactly 14 bytes and CR LF with no control byte among the 14 (so no LF, Ctrl-Z or
// NUL): text mode leaves its bytes as they are, and they are the record's 14 columns. Any other
// line goes the long way.
inline bool plain_record_line(const unsigned char* p) {
  return p[14] == '\r' && p[15] == '\n' && !has_byte_below(p, 0x20) && !has_byte_below(p + 6, 0x20);
}

}  // namespace

int read_sentence(platform::Reader& in, std::span<MojiBuf> area) {
  if (in.eof()) {
    return -1;
  }
  constexpr std::size_t kPlainLine = kRecordColumns + 2;
  int count = 0;
  for (MojiBuf& slot : area) {
    auto* bytes = reinterpret_cast<unsigned char*>(&slot);
    const std::span<const unsigned char> ahead = in.buffered();
    if (ahead.size() >= kPlainLine && plain_record_line(ahead.data())) {
      std::memcpy(bytes, ahead.data(), kRecordColumns);
      in.consume(kPlainLine);
    } else {
      std::size_t len = 0;
      // Only the first 14 of the 255 bytes a line buffer holds reach the record.
      if (!in.read_line(bytes, kRecordColumns, &len)) {
        return count;
      }
      // A NUL ends the line's text; the columns from it on, and those the line does not
      // supply, are spaces.
      for (std::size_t i = 0; i < len; ++i) {
        if (bytes[i] == 0) {
          len = i;
          break;
        }
      }
      std::memset(bytes + len, ' ', kRecordColumns - len);
    }
    slot.eor = 0;
    ++count;
    if (ends_sentence(slot)) {
      break;
    }
  }
  return count;
}

namespace {

// One record's line with its CR LF at `dest` (room for kRecordColumns + 2 bytes); its length.
std::size_t put_record_line(const MojiBuf& r, unsigned char* dest) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
  std::memcpy(dest, bytes, kRecordColumns);
  std::size_t used = has_byte_below(bytes, 1) || has_byte_below(bytes + 6, 1)
                         ? line_bytes(r).size()
                         : kRecordColumns;
  dest[used++] = '\r';
  dest[used++] = '\n';
  return used;
}

}  // namespace

void write_sentence(platform::Writer& out, std::span<const MojiBuf> records) {
  unsigned char block[64 * (kRecordColumns + 2)];
  std::size_t used = 0;
  for (const MojiBuf& r : records) {
    if (used + kRecordColumns + 2 > sizeof block) {
      out.write(std::span<const unsigned char>(block, used));
      used = 0;
    }
    used += put_record_line(r, block + used);
  }
  out.write(std::span<const unsigned char>(block, used));
}

void append_sentence(std::vector<unsigned char>& out, std::span<const MojiBuf> records) {
  std::size_t used = out.size();
  out.resize(used + records.size() * (kRecordColumns + 2));
  for (const MojiBuf& r : records) used += put_record_line(r, out.data() + used);
  out.resize(used);
}

std::optional<platform::Reader> open_stage_input(const std::vector<std::string_view>& args) {
  if (args.size() > 1 && !platform::is_console_name(args[1])) {
    return platform::Reader::open(std::string(args[1]), platform::Mode::kText);
  }
  return platform::Reader::standard_input(platform::Mode::kText);
}

std::optional<platform::Writer> open_stage_output(const std::vector<std::string_view>& args) {
  if (args.size() > 2 && !platform::is_console_name(args[2])) {
    return platform::Writer::create(std::string(args[2]), platform::Mode::kBinary);
  }
  return platform::Writer::standard_output(platform::Mode::kBinary);
}

bool stage_output_is_input(const std::vector<std::string_view>& args, const platform::Reader& in) {
  if (args.size() > 2 && !platform::is_console_name(args[2])) {
    return platform::is_same_file(in, std::string(args[2]));
  }
  return platform::is_same_file(in, platform::Writer::standard_output(platform::Mode::kBinary));
}

std::string stage_output_name(const std::vector<std::string_view>& args) {
  return args.size() > 2 ? std::string(args[2]) : "con";
}

std::string stage_input_name(const std::vector<std::string_view>& args) {
  return args.size() > 1 ? std::string(args[1]) : "con";
}

}  // namespace reading
