// Shift-JIS bytes to character codes, katakana to hiragana.
#include "dict/kana.h"

#include <string>

namespace dict {

Codes decode(std::string_view sjis) {
  Codes out;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    // The lead ranges leave out 0xA1-0xDF, the half-width katakana, which are single bytes: 0x82
    // 0xA9 becomes the one code 0x82A9, while 0xB6 stays 0xB6. The bounds test keeps `++i` inside
    // the text.
    if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < sjis.size()) {
      out.push_back(static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(sjis[++i])));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

Codes to_hiragana(const Codes& kana) {
  Codes out;
  out.reserve(kana.size());
  for (std::uint16_t c : kana) out.push_back(kata_to_hira(c));
  return out;
}

}  // namespace dict
