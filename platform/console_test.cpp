// Screen text conversion from Shift-JIS.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares converted Shift-JIS with expected bytes written out by hand, and checks that a pipe is
// given no character set to convert to.
std::string convert(const std::string& sjis, const std::string& charset) {
  return platform::convert_from_sjis(
      std::span(reinterpret_cast<const unsigned char*>(sjis.data()), sjis.size()), charset);
}

TEST(Console, ConvertsShiftJisToUtf8) {
  struct Case {
    const char* name;
    std::string sjis, utf8;
  };
  // The last two cases reach the converter's error branch: it writes one "?" and skips one byte,
  // so the "b" after 0xFF is kept.
  const Case cases[] = {
      {"hiragana", "\x82\xA0", "\xE3\x81\x82"},                       // あ
      {"half-width katakana", "\xC0\xC0\xDE", "\xEF\xBE\x80\xEF\xBE\x80\xEF\xBE\x9E"},  // ﾀﾀﾞ
      {"ASCII and LF stay", "ab\n", "ab\n"},
      {"kanji", "\x8A\xBF\x8E\x9A", "\xE6\xBC\xA2\xE5\xAD\x97"},       // 漢字
      {"a lone lead byte shows as ?", "a\x82", "a?"},
      {"an invalid pair shows as ?", "\xFF" "b", "?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert(c.sjis, "UTF-8"), c.utf8);
  }
}

TEST(Console, ConvertsToEucJp) { EXPECT_EQ(convert("\x82\xA0", "EUC-JP"), "\xA4\xA2"); }

TEST(Console, PipesAndFilesKeepShiftJis) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // isatty fails on a pipe, so the result is empty before the locale is looked at, whatever the
  // environment.
  EXPECT_FALSE(platform::console_charset(fds[1]).has_value());
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
