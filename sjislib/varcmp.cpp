// varcmp: compare two strings over at most n bytes.
#include "sjislib/sjislib.h"

namespace sjis {

int varcmp(const unsigned char* a, const unsigned char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    if (a[i] == 0) {
      return 0;
    }
  }
  return 0;
}

}  // namespace sjis
