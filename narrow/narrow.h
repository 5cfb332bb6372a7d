// narrow: the full-width to ASCII filter.
#pragma once

#include <array>

#include "platform/io.h"

namespace narrow {

// What every double-byte character becomes: its ASCII byte, or 0 when it stays as it is.
// Built once through sjis::wide2asc, so the filter and the library never disagree.
class WidthTable {
 public:
  WidthTable();
  unsigned char ascii(unsigned char lead, unsigned char trail) const {
    return table_[static_cast<unsigned>(lead) << 8 | trail];
  }

 private:
  std::array<unsigned char, 65536> table_{};
};

// Copies `in` to `out` line by line, converting full-width characters. Lines of any length
// pass whole. Returns the exit status: a read or write failure is reported on standard error.
int filter(platform::Reader& in, platform::Writer& out);

}  // namespace narrow
