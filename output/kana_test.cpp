// Hepburn romaji and the hiragana form of readings.
#include "output/kana.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace output {
namespace {

std::string romaji(std::string_view sjis) {
  Hepburn h;
  std::string out;
  const auto* b = reinterpret_cast<const unsigned char*>(sjis.data());
  for (std::size_t i = 0; i < sjis.size();) {
    const std::size_t n = is_lead(b[i]) ? 2 : 1;
    h.put(std::span(b + i, n), out);
    i += n;
  }
  h.finish(out);
  return out;
}

TEST(Hepburn, WritesModifiedHepburn) {
  struct Case {
    const char* name;
    std::string_view kana, want;
  };
  const Case cases[] = {
      {"syllables and a plain nasal", "\x82\xA9\x82\xF1\x82\xB6", "kanji"},  // かんじ
      {"small ya after an i-syllable", "\x82\xAB\x82\xE5\x82\xA4", "kyou"},  // きょう
      {"sh and ch drop their y", "\x82\xB5\x82\xE1\x82\xB5\x82\xF1\x82\xBF\x82\xE1",
       "shashincha"},                                                             // しゃしんちゃ
      {"sokuon doubles the next consonant", "\x82\xAA\x82\xC1\x82\xB1\x82\xA4", "gakkou"},  // がっこう
      {"sokuon before ch is t", "\x82\xDC\x82\xC1\x82\xBF\x82\xE1", "matcha"},  // まっちゃ
      {"n before a vowel", "\x82\xAB\x82\xF1\x82\xA6\x82\xF1", "kin'en"},       // きんえん
      {"n before y", "\x82\xB1\x82\xF1\x82\xE2", "kon'ya"},                     // こんや
      {"n before p stays n", "\x82\xB3\x82\xF1\x82\xDB", "sanpo"},              // さんぽ
      {"prolonged mark repeats the vowel", "\x83\x52\x81\x5B\x83\x71\x81\x5B", "koohii"},  // コーヒー
      {"f, t and v with small vowels",
       "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x65\x83\x42\x81\x5B\x83\x94\x83\x40",
       "fairutiiva"},                                                 // ファイルティーヴァ
      {"ji, zu and wo as written", "\x82\xC0\x82\xC3\x82\xF0", "jizuwo"},  // ぢづを
      {"sokuon with nothing to double", "\x82\xA0\x82\xC1\x81\x42", "atsu\x81\x42"},  // あっ。
      {"prolonged mark with no vowel before it", "\x81\x5B", "\x81\x5B"},             // ー
      {"small kana that join nothing", "\x82\xE1\x82\x9F", "yaa"},                    // ゃぁ
      {"nasal at the end", "\x82\xD9\x82\xF1", "hon"},                                // ほん
      {"other characters pass as they are", "\x93\xFA\x96\x7B" "A\x82\xD6",
       "\x93\xFA\x96\x7B" "Ahe"},                                                     // 日本Aへ
      {"a non-kana ends the syllable", "\x82\xF1\x81\x41\x82\xA2", "n\x81\x41i"},     // ん、い
      {"sokuon before a non-kana", "\x83\x62\x93\xFA", "tsu\x93\xFA"},                // ッ日
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(romaji(c.kana), c.want);
  }
}

reading::MojiBuf with_reading(std::string_view read) {
  reading::MojiBuf r = reading::fresh_record();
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
