// open_source: a source is mapped whole; what cannot be mapped is told apart for the message.
#include "dict/source.h"

#include <filesystem>
#include <system_error>

namespace dict {

Source open_source(const std::string& path) {
  Source s;
  s.file = platform::MappedFile::open(path, kMaxSourceBytes);
  if (s.file) return s;
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  // a regular file of a fitting size that would not map could not be opened (permissions)
  const bool fits = std::filesystem::is_regular_file(st) &&
                    std::filesystem::file_size(path, ec) <= kMaxSourceBytes && !ec;
  // a directory cannot be opened as a file, as everywhere else
  s.error = std::filesystem::exists(st) && !std::filesystem::is_directory(st) && !fits
                ? SourceError::kRead
                : SourceError::kOpen;
  return s;
}

}  // namespace dict
