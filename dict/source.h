// The dictionary sources (KANJIDIC, EDICT and the like) as whole files, line by line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mapped_file.h"

namespace dict {

// A source must be a regular file no larger than this: the builders keep it whole.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{1} << 31;

enum class SourceError {
  kOpen,  // missing, not permitted, or a directory
  kRead,  // there, but no regular file of at most kMaxSourceBytes (a FIFO, a device, ...)
};

struct Source {
  std::optional<platform::MappedFile> file;
  SourceError error = SourceError::kOpen;
  std::string_view text() const {
    const auto b = file->bytes();
    return {reinterpret_cast<const char*>(b.data()), b.size()};
  }
};
Source open_source(const std::string& path);

// Splits the text into lines (LF, a CR before it dropped) and calls f(line, number).
template <typename F>
void for_each_line(std::string_view text, F f) {
  long number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line, ++number);
    at = end + 1;
  }
}

}  // namespace dict
