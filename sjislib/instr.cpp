// instr: byte offset of a substring.
#include <cstring>

#include "sjislib/sjislib.h"

namespace sjis {

int instr(const unsigned char* text, const unsigned char* pattern) {
  const auto text_len = static_cast<long>(std::strlen(reinterpret_cast<const char*>(text)));
  const auto pat_len = static_cast<long>(std::strlen(reinterpret_cast<const char*>(pattern)));
  // The lengths are signed so that a pattern longer than the text gives a negative bound, as 2 - 5
  // = -3, and the loop is skipped; unsigned, it would wrap.
  for (long i = 0; i <= text_len - pat_len; ++i) {
    if (varcmp(text + i, pattern, static_cast<std::size_t>(pat_len)) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace sjis
