// Aozora ruby taken out of a line: what stays of the text, and the words the ruby reads; the
// annotations carried as markup.
#include "lib/ruby.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/test_lines.h"

namespace qor::detail {
namespace {

// The line after carry_annotations() and take_ruby(), as the worker runs them (an annotation
// in { }), then each given word as "[start+length reading]".
std::string taken(const std::string& utf8) {
  static const auto charsets = Charsets::build();
  Transcoder transcoder(*charsets);
  Line line;
  EXPECT_FALSE(transcoder.decode(InCode::kUtf8, utf8, line));
  carry_annotations(line, *charsets);
  const auto given = take_ruby(line);
  std::string out = shown_line(transcoder, line, '{', '}');
  unsigned long replaced = 0;
  std::string words;
  for (const words::GivenWord& g : given) {
    words += '[';
    words += std::to_string(g.start);
    words += '+';
    words += std::to_string(g.length);
    words += ' ';
    for (const auto c : g.reading) {
      words.push_back(static_cast<char>(c >> 8));
      words.push_back(static_cast<char>(c & 0xFF));
    }
    words += "]";
  }
  transcoder.encode(OutCode::kUtf8, words, line.carried, out, replaced);
  return out;
}

TEST(TakeRuby, ReadsTheTextItCoversAndLeavesTheRest) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      // Over the run of kanji before it, 々 and ヶ counted in; katakana ruby in hiragana.
      {"吾輩《わがはい》は猫である", "吾輩は猫である[0+2 わがはい]"},
      {"その佐々木《ささき》が", "その佐々木が[2+3 ささき]"},
      {"霞ヶ関《かすみがせき》", "霞ヶ関[0+3 かすみがせき]"},
      {"倫敦《ロンドン》へ", "倫敦へ[0+2 ろんどん]"},
      // ｜ says where the text starts, kana among it; the ｜ goes with the ruby.
      {"この｜振り仮名《ふりがな》を", "この振り仮名を[2+4 ふりがな]"},
      {"東京｜駅前《えきまえ》と京都《きょうと》", "東京駅前と京都[2+2 えきまえ][5+2 きょうと]"},
      // What is no ruby stays text: a ｜ no ruby follows, 《》 after kana or at the start, over
      // letters, holding more than kana, empty or unclosed; a ｜ marks only the next 《.
      {"a｜b", "a｜b"},
      {"の《の》と《と》", "の《の》と《と》"},
      {"｜ＮＨＫ《エヌエイチケー》", "｜ＮＨＫ《エヌエイチケー》"},
      {"漢字《かん字》", "漢字《かん字》"},
      {"漢字《》と漢字《かんじ", "漢字《》と漢字《かんじ"},
      {"｜の《の》漢字《かんじ》", "｜の《の》漢字[5+2 かんじ]"},
      // An annotation is markup, with what it holds: no ruby is read in it.
      {"吾輩［＃「吾輩《わ》」に傍点］は", "吾輩{［＃「吾輩《わ》」に傍点］}は"},
      {"※［＃「木＋世」、1-85-60］字《じ》", "※{［＃「木＋世」、1-85-60］}字[2+1 じ]"},
      {"［＃「※［＃「木＋世」］」は注］［＃閉じない", "{［＃「※［＃「木＋世」］」は注］}［＃閉じない"},
      {"［注］漢字《かんじ》", "［注］漢字[3+2 かんじ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(taken(c.line), c.expected);
  }
}

}  // namespace
}  // namespace qor::detail
