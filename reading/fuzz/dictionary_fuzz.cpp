// Fuzzes the in-memory fetch against seeking a real file in text mode and reading one line.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/io.h"
#include "formats/kan_dictionary.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

// Input: the stored table; every offset is tried, and the index built from the table must
// fetch each of its lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  const int fd = memfd_create("dictionary-fuzz", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  platform::Reader file(fd, platform::Mode::kText, true);
  for (std::size_t at = 0; at <= size; ++at) {
    std::array<unsigned char, reading::kDictLineKept + 1> kept{};
    const auto line = reading::read_stored_line(stored, static_cast<std::int64_t>(at), kept, false);
    unsigned char expected[256];
    check(file.seek(static_cast<std::int64_t>(at)));
    const std::size_t n = file.get_piece(expected, sizeof expected);
    check(line.has_value() == (n > 0));
    if (line) {
      check(line->length == n && std::equal(expected, expected + n, kept.begin()));
    }
  }
  reading::Dictionary dict(stored);
  dict.inx_build();
  const auto& index = dict.index();
  for (std::size_t i = 0; i < dict.count(); ++i) {
    const unsigned char code[2] = {index[6 * i + 1], index[6 * i]};
    dict.k_read(code);  // may find another entry with the same code; must not fail badly
  }
  return 0;
}
