// Right-aligned number fields of the tools' files and screens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tools {

// A whole number right-aligned in `width` bytes behind blanks, as the decimal text with its
// sign blank is cut to the field. A number with more digits than the field holds is written
// with all of them (the line grows) instead of losing its leading digits.
inline std::string number_field(std::uint64_t n, std::size_t width) {
  const std::string digits = std::to_string(n);
  if (digits.size() >= width) {
    return digits;
  }
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace tools
