// Safe cuts: hand-worked cases, and random texts checked against a model of the reading stage.
#include "scale/chunker.h"

#include <gtest/gtest.h>

#include "scale/chunker_model.h"

#include <random>
#include <set>
#include <string>

namespace scale {
namespace {

// The span only borrows the string's storage, so the string must outlive the call that takes it.
// The cast to unsigned lets the finder compare bytes from 0x80 up as they are.
std::span<const unsigned char> bytes(const std::string& s) {
  return std::span(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// Feeds the text in one piece to a finder with default settings, so a line ending in either "。" or
// "、" can give a cut.
std::vector<std::int64_t> cuts_of(const std::string& text) {
  CutFinder finder;
  std::vector<std::int64_t> cuts;
  finder.feed(bytes(text), cuts);
  return cuts;
}

const std::string kA = "\x82\xA0";      // あ
const std::string kI = "\x82\xA2";      // い
// Escaped in full because B is a hex digit: after \x81 a plain B would be read as part of the
// escape.
const std::string kStop = "\x81\x42";   // 。
const std::string kComma = "\x81\x41";  // 、

using Cuts = std::vector<std::int64_t>;

TEST(CutFinder, CutsOnlyAfterLinesWhoseLastRecordEndsASentence) {
  struct Case {
    const char* name;
    std::string text;
    Cuts cuts;
  };
  // The literal is split so that B stays out of the hex escape before it.
  const std::string kanji_b =
      "\x88\x81"
      "B";  // 0x8881 then B: the bytes 81 42 are no 。
  // Each expected number is the raw offset just after an LF. In the first case the lines take 5, 3
  // and 5 bytes and end at 5, 8 and 13; 8 is left out because い ends no sentence.
  const Case cases[] = {
      {"full stop and comma end lines",
       kA + kStop + "\n" + kI + "\n" + kA + kComma + "\n",
       {5, 13}},
      {"CR LF is one line end", kA + kStop + "\r\n" + kI + kStop + "\r\n", {6, 12}},
      {"a lone CR before the LF is the last character", kA + kStop + "\r\r\n", {}},
      {"a trail byte 81 before 42 is not a full stop", kanji_b + "\n", {}},
      {"a lead byte takes the LF as its trail", kA + kStop + "\x81\n" + "b\n", {}},
      {"a lead byte before CR LF takes the LF", kA + "\x81\r\n" + kStop + "\n", {8}},
      {"empty lines keep a sentence end",
       kA + kStop + "\n\n\n" + kI + "\n\n" + kA + kStop + "\n",
       {5, 6, 7, 16}},
      {"empty lines at the start", "\n\n" + kA + "\n", {1, 2}},
      {"Ctrl-Z ends the text",
       kA + kStop + "\n" + kI + kStop + "\n\x1A" + kA + kStop + "\n",
       {5, 10}},
      {"Ctrl-Z in mid-line", kA + kStop + "\n" + kI + "\x1A" + kStop + "\n", {5}},
      {"a half-width space may hide the full stop", "a b" + kStop + "\n", {}},
      {"half-width katakana is one byte", "\xB1" + kStop + "\n", {4}},
      {"no final line end", kA + kStop, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cuts_of(c.text), c.cuts);
  }
}

TEST(CutFinder, AHalfWidthSpaceCountsOnlyWithinTheLastBatch) {
  // A line of 300 characters ending in 。 with one half-width space: the reading stage
  // writes the final 。 only when the space lies outside the last batch of 256 characters.
  for (const int space_at : {0, 43, 44, 200}) {
    // With the space at 43, 255 kana and the 。 follow it, which makes 256 and gives a cut at byte
    // 600; at 44 only 255 characters follow, and there is none.
    SCOPED_TRACE(space_at);
    std::string line;
    for (int i = 0; i < 299; ++i) {
      line += i == space_at ? std::string(" ") : kA;
    }
    line += kStop + "\n";
    const Cuts expected = space_at <= 43 ? Cuts{static_cast<std::int64_t>(line.size())} : Cuts{};
    EXPECT_EQ(cuts_of(line), expected);
  }
}

TEST(CutFinder, GivesTheSameCutsWhateverTheFeedPieces) {
  // The lone 0x81 takes the LF of its CR LF as trail byte, so that line runs on to the comma and
  // offset 13 is no cut.
  const std::string text = kA + kStop + "\r\n\r\n" + kI + "\x81\r\n" + kComma + "\r\n" + kA + kStop;
  const Cuts whole = cuts_of(text);
  ASSERT_EQ(whole, (Cuts{6, 8, 17}));
  // The splits fall inside byte pairs and between CR and LF too, so the finder has to carry its
  // state from one feed to the next.
  for (std::size_t split = 0; split <= text.size(); ++split) {
    CutFinder finder;
    Cuts cuts;
    finder.feed(bytes(text.substr(0, split)), cuts);
    finder.feed(bytes(text.substr(split)), cuts);
    EXPECT_EQ(cuts, whole) << "split at " << split;
  }
}

TEST(Chunker, TakesTheFirstSafeCutAfterTheTarget) {
  std::string text;
  for (int i = 0; i < 10; ++i) {
    text += kA + kStop + "\n";  // a safe cut every 5 bytes
  }
  text += kA + "\x1A" + kA + kStop + "\n";
  // The first cut at least 12 bytes on is 15, then 30 and 45. The cut at 50 is only 5 bytes
  // further, so the rest runs to the Ctrl-Z at 52.
  EXPECT_EQ(chunk_ranges(bytes(text), 12),
            (std::vector<Range>{{0, 15}, {15, 30}, {30, 45}, {45, 52}}));
  EXPECT_EQ(chunk_ranges(bytes(text), 1000), (std::vector<Range>{{0, 52}}));
  EXPECT_EQ(chunk_ranges(bytes(""), 0), (std::vector<Range>{}));
  EXPECT_EQ(chunk_ranges(bytes("\x1A" + kA), 0), (std::vector<Range>{}));
}

TEST(CutFinder, EveryCutIsSafeForTheReadingStageOnRandomTexts) {
  const std::string pieces[] = {kA,   kStop,  kComma, " ",        "\n",   "\r\n",
                                "\r", "\x81", "B",    "\x88\x81", "\xB1", "\xA0"};
  // The fixed seed gives the same texts in every run, so a reported round can be repeated.
  std::mt19937 rng(8);
  std::size_t found = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 700);
    // Some texts mostly kana, so that lines of more than 256 characters occur.
    const std::size_t kana = 30 + rng() % 68;
    for (int i = 0; i < n; ++i) {
      const std::size_t pick = rng() % 100;
      // The kana share is at most 97, so a pick of 99 is left over for Ctrl-Z in every text.
      text += pick < kana ? kA : pick == 99 ? std::string("\x1A") : pieces[pick % 12];
    }
    const auto safe = model_safe_offsets(text);
    // The check goes one way: each cut must be safe in the model, but a safe place that the finder
    // passes over is no failure, since it is cautious about half-width spaces.
    for (const std::int64_t cut : cuts_of(text)) {
      EXPECT_TRUE(safe.count(cut)) << "unsafe cut at " << cut << " in round " << round;
      ++found;
    }
  }
  EXPECT_GT(found, 500u);  // the random texts do give cuts to check
}

}  // namespace
}  // namespace scale
