// In-memory files for the fuzz targets: the input bytes as a file to read, and a file to
// write whose bytes can be read back.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/io.h"

namespace fuzz_files {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

// A file holding `bytes`, open for reading from its start.
inline std::optional<platform::Reader> reader_of(std::span<const unsigned char> bytes,
                                                 platform::Mode mode) {
  const int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) return std::nullopt;
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return std::nullopt;
  }
  return platform::Reader(fd, mode, true);
}

// An empty file to write into; read_back gives what it holds.
class Sink {
 public:
  Sink() : fd_(memfd_create("fuzz-output", 0)) {}
  ~Sink() {
    if (fd_ >= 0) close(fd_);
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  std::string read_back() const {
    std::string all;
    char buf[1 << 14];
    for (off_t at = 0;;) {
      const ssize_t n = pread(fd_, buf, sizeof buf, at);
      if (n <= 0) break;
      all.append(buf, static_cast<std::size_t>(n));
      at += n;
    }
    return all;
  }

 private:
  int fd_;
};

// True when `text` is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
inline bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= text.size()) return false;
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace fuzz_files
