// Fuzzes the line reader with arbitrary input bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reading/line_reader.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("line-reader-fuzz", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return 0;
  }
  platform::Reader in(fd, platform::Mode::kText, true);
  reading::LineReader reader(in, false);
  std::vector<reading::MojiBuf> batch(reading::kBatchRecords);
  std::size_t pairs = 0;
  for (std::size_t calls = 0;; ++calls) {
    check(calls <= size + 1);  // every call but the last takes at least one byte
    const reading::LineRead got =
        reader.read_line(std::span<reading::MojiBuf, reading::kBatchRecords>(batch));
    check(got.count <= reading::kBatchRecords && !got.failed && !got.interrupted);
    for (std::size_t k = 0; k < reading::kBatchRecords; ++k) {
      const reading::MojiBuf& r = batch[k];
      if (k >= got.count) {
        check(r.i_r[0] == ' ' && r.i_r[1] == ' ');
        continue;
      }
      // No record holds a line end; a single byte is followed by a space.
      check(r.i_r[0] != '\n' && r.i_r[1] != '\n');
      const bool lead = (r.i_r[0] >= 0x80 && r.i_r[0] <= 0x9F) || r.i_r[0] >= 0xE0;
      check(lead || r.i_r[1] == ' ');
    }
    pairs += got.count;
    if (got.end) break;
  }
  check(pairs <= size);
  return 0;
}
