// A read-only view of a whole file mapped into memory: compiled tables are used where they lie,
// so opening one costs no parse and no copy however large it is.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace platform {

class MappedFile {
 public:
  // Maps a regular file of at most `max_size` bytes. None when the path does not name such a
  // file or it cannot be mapped; an empty file maps to an empty view.
  static std::optional<MappedFile> open(const std::string& path, std::size_t max_size);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const unsigned char> bytes() const { return {data_, size_}; }

 private:
  MappedFile(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
