// wide2asc: full-width Latin letters, digits and ASCII-range symbols to ASCII.
#include <cstring>

#include "sjislib/sjislib.h"

namespace sjis {
namespace {

struct Symbol {
  unsigned code;
  unsigned char ascii;
};

constexpr Symbol kNineSymbols[] = {
    {0x816D, 0x5B}, {0x818F, 0x5C}, {0x816E, 0x5D}, {0x814F, 0x5E}, {0x8151, 0x5F},
    {0x816F, 0x7B}, {0x8162, 0x7C}, {0x8170, 0x7D}, {0x8160, 0x7E},
};

// "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠": index k becomes 0x20 + k.
constexpr unsigned kAsciiTable[] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196,
    0x817B, 0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254,
    0x8255, 0x8256, 0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,
};

std::optional<unsigned char> to_ascii(unsigned code) {
  for (const Symbol& s : kNineSymbols) {
    if (s.code == code) return s.ascii;
  }
  if (code >= 0x8260 && code <= 0x8279) return static_cast<unsigned char>(code - 0x8260 + 0x41);
  if (code >= 0x8281 && code <= 0x829A) return static_cast<unsigned char>(code - 0x8281 + 0x61);
  for (unsigned k = 0; k < std::size(kAsciiTable); ++k) {
    if (kAsciiTable[k] == code) return static_cast<unsigned char>(0x20 + k);
  }
  return std::nullopt;
}

}  // namespace

int wide2asc(unsigned char* out, unsigned char* in, int /*mode: 1 is the only mode*/) {
  int flag = 0;
  std::size_t o = 0;
  std::size_t len = std::strlen(reinterpret_cast<const char*>(in));
  while (len > 0 && in[len - 1] == ' ') {
    in[--len] = 0;
  }
  std::size_t i = 0;
  while (i < len) {
    if (moj_type(in, i) == 2) {
      // A lead byte at the very end pairs with the NUL: no ASCII form, a space.
      if (const auto ascii = to_ascii(knj2int(in[i], in[i + 1]))) {
        out[o++] = *ascii;
      } else {
        out[o++] = ' ';
        flag = 1;
      }
      i += 2;
    } else {
      out[o++] = in[i];
      i += 1;
    }
  }
  out[o] = 0;
  return flag;
}

}  // namespace sjis
