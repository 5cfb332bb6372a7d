// moj_type: what kind of byte stands at a position of a Shift-JIS string.
#include "sjislib/sjislib.h"

namespace sjis {

int moj_type(const unsigned char* str, std::size_t pos) {
  int type = 0;
  std::size_t p = 0;
  while (p <= pos) {
    const unsigned char b = str[p];
    if ((b >= 0x80 && b <= 0x9F) || b >= 0xE0) {
      type = 2;
      p += 2;
    } else {
      type = b == 0 ? 0 : 1;
      p += 1;
    }
  }
  if (type == 2 && p == pos + 1) {
    return 3;
  }
  return type;
}

}  // namespace sjis
