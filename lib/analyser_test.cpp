// The library's words: what Analyser::words gives, beside the words-tsv form of the same text.
#include <qor/qor.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_analyser.h"

namespace {

namespace fs = std::filesystem;

// "surface/reading" of each word, a line of them per text line.
std::string shown(const std::vector<qor::Word>& words) {
  std::string out;
  // Line numbers count from 1, so the first line's words add no newline.
  std::size_t line = 1;
  for (const qor::Word& w : words) {
    for (; line < w.line; ++line) out += '\n';
    out += w.text + "/" + w.reading + " ";
  }
  return out;
}

// Covers the ways a line can end: LF, CR LF, an empty line, and a last line with no newline. The
// digit and the emoji check characters that get no reading, and the emoji is also one that CP932
// does not hold.
const std::string kText =
    "今日は雨が降る。\n"
    "ご注文を承りました\r\n"
    "\n"
    "3がつに😀駅で会おう";

// Analyser::words and the words-tsv form cut words on separate paths, one over each_line and one
// through a Worker, so this holds them to the same cuts with and without the word stage.
TEST(AnalyserWords, AreTheWordsOfTheWordsForm) {
  for (const bool words : {true, false}) {
    SCOPED_TRACE(words ? "with the word stage" : "without it");
    const qor::Analyser analyser = open_test_analyser(words);
    const auto got = analyser.words(kText);
    const auto form = analyser.format(kText, "words-tsv");
    ASSERT_TRUE(got && form);
    // The form's rows after its header: line, surface, reading, pos, conj, offset, length.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(*form);
    std::string row;
    // Reads the header row away, so that rows[i] and the i-th word belong together.
    std::getline(in, row);
    while (std::getline(in, row)) {
      std::vector<std::string> cells;
      std::istringstream cut(row);
      // An empty cell between two tabs is kept as an empty string, so the columns after an empty
      // pos do not shift.
      for (std::string cell; std::getline(cut, cell, '\t');) cells.push_back(cell);
      rows.push_back(cells);
    }
    // Has to stop the test on a difference, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(got->size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const qor::Word& w = (*got)[i];
      EXPECT_EQ(std::to_string(w.line), rows[i][0]);
      EXPECT_EQ(w.text, rows[i][1]);
      EXPECT_EQ(w.reading, rows[i][2]);
      // A word without a part of speech has a space in pos, where the form leaves the cell empty.
      EXPECT_EQ(w.pos == ' ' ? "" : std::string(1, w.pos), rows[i][3]);
      // The word's bytes are where the offset says, in its line of the text.
      EXPECT_EQ(kText.substr(w.offset, w.length), w.text);
    }
  }
}

TEST(AnalyserWords, FindsTheWordsAndTheirReadings) {
  // The expected cuts and readings depend on the dictionary, so without it the test is skipped
  // rather than failed.
  if (!fs::exists("/usr/share/edict/edict")) GTEST_SKIP() << "needs the Debian package edict";
  const qor::Analyser analyser = open_test_analyser(true);
  const auto got = analyser.words(kText);
  ASSERT_TRUE(got);
  // The 3 and the emoji show themselves as their reading: words() puts a record's text in place of
  // an empty reading.
  EXPECT_EQ(shown(*got),
            "今日/きょう は/は 雨/あめ が/が 降る/ふる 。/。 \n"
            "ご注文/ごちゅうもん を/を 承り/うけたまわり ました/ました \n"
            "\n"
            "3/3 がつ/がつ に/に 😀/😀 駅/えき で/で 会おう/あおう ");
}

// A conjugated word gets its lemma from the word stage, as 読ん gets 読む. A word for which the stage
// gives none, such as one already in its base form, takes its own text and reading when words()
// closes it. The space in the second line comes out as a symbol of its own.
TEST(AnalyserWords, GiveTheirClassFormAndDictionaryForm) {
  if (!fs::exists("/usr/share/edict/edict")) GTEST_SKIP() << "needs the Debian package edict";
  const qor::Analyser analyser = open_test_analyser(true);
  const auto got = analyser.words("本を読んだら、高かった。\n来ない人に も電話した3ページ");
  ASSERT_TRUE(got);
  std::string shown;
  for (const qor::Word& w : *got) {
    shown += w.text + ":" + w.word_class + "," + w.form + "," + w.lemma + "," + w.lemma_reading + " ";
  }
  EXPECT_EQ(shown,
            "本:noun,base,本,ほん を:particle,base,を,を 読ん:verb,sound change,読む,よむ "
            "だら:conjunction,base,だら,だら 、:symbol,base,、,、 "
            "高かっ:adjective,sound change,高い,たかい た:auxiliary,base,た,た 。:symbol,base,。,。 "
            "来:verb,irrealis,来る,くる ない:auxiliary,base,ない,ない 人:noun,base,人,ひと "
            "に:particle,base,に,に  :symbol,base, ,  も:particle,base,も,も "
            "電話:noun,base,電話,でんわ した:verb,base,する,する 3:noun,base,3,3 "
            "ページ:noun,base,ページ,ページ ");
  // Without the word stage nothing says what a word is.
  const auto plain = open_test_analyser(false).words("読んだ");
  ASSERT_TRUE(plain);
  for (const qor::Word& w : *plain) {
    // The lemma stays empty here too, because words() falls back to the word's own text only when
    // the word has a class.
    EXPECT_TRUE(w.word_class.empty() && w.form.empty() && w.lemma.empty() && w.lemma_reading.empty());
  }
}

TEST(AnalyserWords, ByteOrderMarkIsNoCharacter) {
  const qor::Analyser analyser = open_test_analyser(false);
  const std::string text = "\xEF\xBB\xBF駅\n";
  const auto chars = analyser.analyse(text);
  const auto words = analyser.words(text);
  // format skips the mark by its own call to byte_order_mark, apart from the each_line path the
  // other two take, so all three are tried.
  const auto kana = analyser.format(text, "kana");
  ASSERT_TRUE(chars && words && kana);
  ASSERT_EQ(chars->size(), 1u);
  EXPECT_EQ((*chars)[0].text, "駅");
  EXPECT_EQ((*chars)[0].offset, 3u);  // offsets are those of the text given
  ASSERT_EQ(words->size(), 1u);
  EXPECT_EQ((*words)[0].offset, 3u);
  // The mark is not copied to the output either.
  EXPECT_EQ(*kana, "えき\n");
  // The bad byte is the first one after the mark. The worker sees the text from there and counts
  // 0, and format adds the mark's 3 bytes back.
  const auto bad = analyser.format("\xEF\xBB\xBF\xFF", "kana");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "invalid UTF-8 in line 1 at byte offset 3");
}

// With ruby taken out, a record's place can no longer be summed from the lengths before it.
// each_line notes the offsets before take_ruby and finds them again through origin, which is what
// the span checks here rest on.
TEST(AnalyserWords, AozoraRubyReadsWhatItCoversAndKeepsTheTextsSpans) {
  const std::string text = "吾輩《わがはい》は\n｜振り仮名《ふりがな》と承《うけたまわ》る";
  for (const bool words : {true, false}) {
    SCOPED_TRACE(words ? "with the word stage" : "without it");
    const qor::Analyser analyser = open_test_analyser(words, true);
    const auto chars = analyser.analyse(text);
    const auto got = analyser.words(text);
    const auto kana = analyser.format(text, "kana");
    ASSERT_TRUE(chars && got && kana);
    // The form ends its last line with a newline though the text has none.
    EXPECT_EQ(*kana, "わがはいは\nふりがなとうけたまわる\n");
    // The markup is no character; the others are where the text has them.
    std::string joined;
    for (const qor::Character& c : *chars) {
      joined += c.text;
      // A character's length is that of its own bytes, without the ruby that follows it.
      EXPECT_EQ(text.substr(c.offset, c.length), c.text);
    }
    EXPECT_EQ(joined, "吾輩は振り仮名と承る");
    // A word spans the ruby inside it (without the word stage the line is one word).
    if (!words) continue;
    const qor::Word& last = got->back();
    EXPECT_EQ(last.text, "承る");
    EXPECT_EQ(last.reading, "うけたまわる");
    // The length runs from the start of the first character to the end of the last, so it is 27
    // bytes here while the word's text has 6. A caller cannot take the length for text.size().
    EXPECT_EQ(text.substr(last.offset, last.length), "承《うけたまわ》る");
  }
  // Without the option the markup is text.
  const auto plain = open_test_analyser(false).analyse("吾輩《わがはい》");
  ASSERT_TRUE(plain);
  // Two kanji, four kana and the two brackets make the 8.
  EXPECT_EQ(plain->size(), 8u);
}

TEST(AnalyserWords, AozoraRubyReadsItsWordInTheLinesAfter) {
  const std::string text = "白銀《はくぎん》の世界。\n白銀が輝く。";
  const qor::Analyser analyser = open_test_analyser(true, true);
  const auto got = analyser.words(text);
  const auto kana = analyser.format(text, "kana");
  ASSERT_TRUE(got && kana);
  EXPECT_EQ(*kana, "はくぎんのせかい。\nはくぎんがかがやく。\n");
  EXPECT_EQ(shown(*got), "白銀/はくぎん の/の 世界/せかい 。/。 \n白銀/はくぎん が/が 輝く/かがやく 。/。 ");
  // Each call is a text of its own.
  const auto alone = analyser.format("白銀が輝く。", "kana");
  // With no ruby earlier in the same call the word gets its other reading, though this analyser
  // has met the ruby twice before.
  ASSERT_TRUE(alone);
  EXPECT_EQ(*alone, "しろがねがかがやく。\n");
}

// Each tag or entity is one record holding its bytes as they stand, so the 雨 inside the attribute
// is not split off as a character.
TEST(AnalyserWords, MarkupIsAnItemOfItsOwnWhereTheTextHasIt) {
  const std::string text = "<p class=\"雨\">雨<b>だ</b>&amp;</p>";
  const qor::Analyser analyser = open_test_analyser(false, false, true);
  const auto chars = analyser.analyse(text);
  const auto ruby = analyser.format(text, "ruby");
  ASSERT_TRUE(chars && ruby);
  std::string shown;
  for (const qor::Character& c : *chars) {
    EXPECT_EQ(text.substr(c.offset, c.length), c.text);
    // Kind 'E' is what tells a markup item from a character, and the bar makes it visible in the
    // expected string.
    shown += c.text + (c.kind == 'E' ? "|" : "") + " ";
  }
  EXPECT_EQ(shown, "<p class=\"雨\">| 雨 <b>| だ </b>| &amp;| </p>| ");
  // Position 0 means the output begins with the tag unchanged, and the ruby opens only at the
  // character after it.
  EXPECT_EQ(ruby->find("<p class=\"雨\"><ruby>雨"), 0u);
}

TEST(AnalyserWords, InvalidTextIsRefused) {
  const qor::Analyser analyser = open_test_analyser(false);
  const auto got = analyser.words("日本\n\xff");
  ASSERT_FALSE(got);
  // The offset counts from the start of the whole text, not of the line: two kanji of 3 bytes and
  // the newline put the bad byte at 7. The words of the valid first line are not given either,
  // since one bad line fails the call.
  EXPECT_EQ(got.error(), "invalid UTF-8 in line 2 at byte offset 7");
}

}  // namespace
