// Dictionary access: kan.tbl in memory, kan.idx, and the one-line fetch of an entry.
#include "formats/kan_dictionary.h"

#include <fcntl.h>

#include <cstring>
#include <new>

#include "platform/io.h"
#include "sjislib/sjislib.h"

namespace reading {

std::optional<StoredLine> read_stored_line(std::string_view stored, std::int64_t offset,
                                           std::array<unsigned char, kDictLineKept + 1>& kept,
                                           bool whole_line) {
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= stored.size()) {
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
  const std::size_t size = stored.size();
  std::size_t p = static_cast<std::size_t>(offset);
  std::size_t n = 0;
  bool any = false;
  // Like fgets, a fetch stops once its buffer is full; building the index skips the rest of a
  // long line, so that it stays one line.
  while (p < size && (whole_line || n < kDictLineKept)) {
    unsigned char c = bytes[p];
    if (c == platform::kCtrlZ) {
      break;  // the rest of the file is not text
    }
    // A CR right before an LF belongs to the line end; a lone CR is data.
    if (c == '\r' && p + 1 < size && bytes[p + 1] == '\n') {
      ++p;
      c = '\n';
    }
    ++p;
    any = true;
    if (n < kDictLineKept) {
      kept[n++] = c;
    }
    if (c == '\n') {
      break;
    }
  }
  if (!any) {
    return std::nullopt;
  }
  kept[n] = 0;
  return StoredLine{n, p};
}

void Dictionary::set_index(std::vector<unsigned char> block) {
  count_ = block.size() / kIndexEntryBytes;  // bytes after the last whole entry are ignored
  index_ = std::move(block);
}

const unsigned char* Dictionary::k_read(const unsigned char* character) {
  const auto key = static_cast<std::int16_t>(sjis::knj2int(character[0], character[1]));
  const auto* entry = static_cast<const unsigned char*>(
      sjis::search(&key, 0, 0, index_.data(), kIndexEntryBytes, count_));
  if (entry == nullptr) {
    return nullptr;
  }
  const std::uint32_t pos = static_cast<std::uint32_t>(entry[2]) |
                            static_cast<std::uint32_t>(entry[3]) << 8 |
                            static_cast<std::uint32_t>(entry[4]) << 16 |
                            static_cast<std::uint32_t>(entry[5]) << 24;
  const auto offset = static_cast<std::int32_t>(pos);  // a negative offset cannot be sought
  if (!read_stored_line(table_, offset, line_, false)) {
    return nullptr;
  }
  return line_.data();
}

void Dictionary::inx_build() {
  std::vector<unsigned char> block;
  std::array<unsigned char, kDictLineKept + 1> kept{};
  std::size_t at = 0;
  while (const auto line = read_stored_line(table_, static_cast<std::int64_t>(at), kept, true)) {
    // Bytes 2-3 as the fetch buffer holds them: a short line supplies its NUL (or its line
    // feed) there.
    const unsigned char first = line->length > 2 ? kept[2] : 0;
    const unsigned char second = line->length > 3 ? kept[3] : 0;
    const std::uint32_t pos = static_cast<std::uint32_t>(at);
    const unsigned char entry[kIndexEntryBytes] = {
        second, first, static_cast<unsigned char>(pos), static_cast<unsigned char>(pos >> 8),
        static_cast<unsigned char>(pos >> 16), static_cast<unsigned char>(pos >> 24)};
    block.insert(block.end(), entry, entry + kIndexEntryBytes);
    at = line->next;
  }
  set_index(std::move(block));
}

IndexLoad inx_init(Dictionary& dict, const char* variable) {
  const int fd = sjis::openenv("kan.idx", O_RDONLY, 0, variable);
  if (fd < 0) {
    return IndexLoad::kCantOpen;
  }
  platform::Reader file(fd, platform::Mode::kBinary, true);
  return inx_read(dict, file);
}

IndexLoad inx_read(Dictionary& dict, platform::Reader& file) {
  const int low = file.get();
  const int high = file.get();
  if (low < 0 || high < 0) {
    return IndexLoad::kCantRead;
  }
  const auto size = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
  if (size < 0) {
    return IndexLoad::kCantRead;
  }
  std::vector<unsigned char> block;
  try {
    block.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return IndexLoad::kNoMemory;
  }
  for (unsigned char& b : block) {
    const int c = file.get();
    if (c < 0) {
      return IndexLoad::kCantRead;
    }
    b = static_cast<unsigned char>(c);
  }
  dict.set_index(std::move(block));
  return IndexLoad::kOk;
}

}  // namespace reading
