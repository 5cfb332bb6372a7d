// Tests write their Japanese in UTF-8; the code under test sees Shift-JIS codes.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

#include "formats/word_dictionary.h"

namespace words::test {

// Carries test text between UTF-8 literals and character codes by way of CP932 bytes: one
// direction converts and then packs bytes into codes, the other unpacks the codes and converts
// back.
inline std::string convert(std::string_view text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  std::string out(text.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(text.data());
  std::size_t left = text.size(), room = out.size();
  char* dst = out.data();
  iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  // iconv lowers room by the bytes it writes: for あ, 16 less the 14 left keeps 2.
  out.resize(out.size() - room);
  return out;
}

inline std::string sjis(std::string_view utf8) { return convert(utf8, "UTF-8", "CP932"); }

inline formats::Codes codes(std::string_view utf8) {
  const std::string s = sjis(utf8);
  formats::Codes out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Bytes 0xA1 to 0xDF are single-byte katakana, so they stay out of the lead ranges; 0x82 0xA0
    // becomes 0x82A0.
    if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < s.size()) {
      out.push_back(static_cast<formats::Code>(b << 8 | static_cast<unsigned char>(s[i + 1])));
      ++i;
    } else {
      out.push_back(b);
    }
  }
  return out;
}

inline std::string utf8(const formats::Codes& c) {
  std::string s;
  for (const auto code : c) {
    if (code > 0xFF) s.push_back(static_cast<char>(code >> 8));
    s.push_back(static_cast<char>(code & 0xFF));
  }
  return convert(s, "CP932", "UTF-8");
}

}  // namespace words::test
