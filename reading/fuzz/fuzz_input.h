// Cutting a fuzz input into tables and record lines, shared by the stages' fuzz targets.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "formats/record.h"

namespace fuzz_input {

// The bytes up to the next NUL; `rest` moves past it.
inline std::span<const unsigned char> take_part(std::span<const unsigned char>& rest) {
  std::size_t cut = 0;
  while (cut < rest.size() && rest[cut] != 0) ++cut;
  const auto part = rest.first(cut);
  rest = rest.subspan(cut < rest.size() ? cut + 1 : cut);
  return part;
}

// Lines as the line reader keeps them: split at LF, at most 255 bytes each.
inline std::vector<std::span<const unsigned char>> split_lines(std::span<const unsigned char> text) {
  std::vector<std::span<const unsigned char>> lines;
  while (!text.empty()) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\n') ++end;
    lines.push_back(text.first(end < reading::kLineBuffer - 1 ? end : reading::kLineBuffer - 1));
    text = text.subspan(end < text.size() ? end + 1 : end);
  }
  return lines;
}

// One sentence area: the records of the lines, at most `limit` of them.
inline std::vector<reading::MojiBuf> read_records(std::span<const unsigned char> text,
                                                  std::size_t limit) {
  std::vector<reading::MojiBuf> area;
  for (const auto line : split_lines(text)) {
    area.push_back(reading::record_from_line(line));
    if (area.size() == limit) break;
  }
  return area;
}

}  // namespace fuzz_input
