// The hiragana form of readings.
#include "output/kana.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace output {
namespace {

// Runs append_hiragana_reading() on hand-filled records and compares the Shift-JIS bytes it
// appends, then checks that a fresh record counts as having no reading.
reading::MojiBuf with_reading(std::string_view read) {
  reading::MojiBuf r = reading::fresh_record();
  // Shorter input leaves the rest of the field as fresh_record() set it, which serves as the
  // padding.
  for (std::size_t i = 0; i < read.size() && i < r.read.size(); ++i) {
    r.read[i] = static_cast<unsigned char>(read[i]);
  }
  return r;
}

TEST(Reading, IsCopiedAsHiraganaWithoutItsPadding) {
  struct Case {
    const char* name;
    std::string_view read, want;
  };
  // The third case meets both katakana ranges: 0x837E becomes 0x82DD and 0x8380 becomes 0x82DE,
  // while ヴ and ー pass through.
  const Case cases[] = {
      {"katakana becomes hiragana", "\x83\x4A\x83\x93    ", "\x82\xA9\x82\xF1"},  // カン -> かん
      {"hiragana stays", "\x82\xE6    ", "\x82\xE6"},                             // よ
      {"four kana fill the field", "\x83\x7E\x83\x80\x83\x94\x81\x5B",
       "\x82\xDD\x82\xDE\x83\x94\x81\x5B"},                                       // ミムヴー -> みむヴー
      {"a space inside is kept", "\x82\xA0 \x82\xA2   ", "\x82\xA0 \x82\xA2"},     // あ い
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    append_hiragana_reading(with_reading(c.read), out);
    EXPECT_EQ(out, c.want);
  }
  EXPECT_FALSE(has_reading(reading::fresh_record()));
}

}  // namespace
}  // namespace output
