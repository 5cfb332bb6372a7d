// The class rules and the number texts of PELDARO.
#include "tools/peldaro/peldaro.h"

#include <gtest/gtest.h>

namespace peldaro {
namespace {

// Checks percentage_field, decimal_text and classify against tables of worked cases. Each test
// walks its table in one loop, and SCOPED_TRACE adds the case to the report so that a failed
// expectation tells which row broke. EXPECT_EQ does not end the test, so one bad row does not hide
// the rows after it. The blanks in the expected texts count, because whole strings are compared.
TEST(PercentageField, CutsSingleToOneFractionDigit) {
  struct Case {
    std::uint64_t part, whole;
    const char* field;
  };
  // Every expected field is six characters wide and flush right. 2/3 is 66.66667 per cent, which
  // rounding would turn into 66.7; 1/3000 is .0333 per cent and keeps its point as .0, unlike an
  // exact zero.
  const Case cases[] = {
      {1, 3, "  33.3"},
      {2, 3, "  66.6"},  // cut, not rounded
      {1, 200, "    .5"},
      {1, 8, "  12.5"},  // no 0 before the point
      {5, 5, "   100"},
      {0, 7, "     0"},  // whole numbers have no point
      {1, 3000, "    .0"},
      {1, 1000, "    .1"},  // small values stay in plain notation
      {99999, 100000, "  99.9"},
      {1, 7, "  14.2"},
      {1, 1000000, "    .0"},          // 0.0001 per cent: still plain notation
      {16777217, 16777216, "   100"},  // single precision: both counts round to 2^24
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + "/" + std::to_string(c.whole));
    EXPECT_EQ(percentage_field(c.part, c.whole), c.field);
  }
}

TEST(DecimalText, SevenSignificantDigitsInPlainNotation) {
  struct Case {
    float value;
    const char* text;
  };
  // Unlike the percentage field, this text is rounded: 12345678 has eight digits, so the seventh
  // goes up and a zero fills the last place. Zeros right after the point are not significant, so
  // .03333334 still carries seven digits.
  const Case cases[] = {
      {0.0f, " 0"},
      {100.0f, " 100"},
      {0.5f, " .5"},
      {33.333332f, " 33.33333"},
      {0.033333335f, " .03333334"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 12345680"},
      {0.0001f, " .0001"},
      {2.5e-7f, " .00000025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decimal_text(c.value), c.text);
  }
}

TEST(Classify, FollowsTheRulesInOrder) {
  struct Case {
    unsigned char first, second;
    char previous;
    char letter, width;
  };
  // Many rows sit on either side of a range's edge: 0x82F1 is H, 0x82F2 already S. One-byte
  // characters expect width H or F, two-byte ones a blank. Some 0x81 codes depend on the previous
  // letter: 0x8161 is H after H but S after F, while 0x8155 is S even after H.
  const Case cases[] = {
      {'\t', ' ', ' ', 'F', 'F'},  {0x1B, ' ', ' ', 'F', 'F'},  {0x1A, ' ', ' ', 'F', 'F'},
      {0x1C, ' ', ' ', 'S', 'H'},  {0x1F, ' ', ' ', 'S', 'H'},  {'0', ' ', ' ', 'N', 'H'},
      {'@', ' ', ' ', 'S', 'H'},   {'A', ' ', ' ', 'A', 'H'},   {'`', ' ', ' ', 'S', 'H'},
      {'z', ' ', ' ', 'A', 'H'},   {0xA1, ' ', ' ', 'S', 'H'},  {0xA5, ' ', ' ', 'S', 'H'},
      {0xA6, ' ', ' ', 'K', 'H'},  {0xDF, ' ', ' ', 'K', 'H'},  {0xF0, ' ', ' ', 'S', 'H'},
      {0xF1, ' ', ' ', 'C', 'H'},  {0xF7, ' ', ' ', 'C', 'H'},  {0xFF, ' ', ' ', 'S', 'H'},
      {0x88, 0x9F, ' ', 'C', ' '}, {0xFC, 0x40, ' ', 'C', ' '}, {0x88, 0x9E, ' ', 'S', ' '},
      {0x82, 0x9F, ' ', 'H', ' '}, {0x82, 0xF1, ' ', 'H', ' '}, {0x82, 0xF2, ' ', 'S', ' '},
      {0x83, 0x40, ' ', 'K', ' '}, {0x83, 0x96, ' ', 'K', ' '}, {0x81, 0x58, ' ', 'C', ' '},
      {0x81, 0x5A, ' ', 'C', ' '}, {0x81, 0x40, ' ', 'S', ' '}, {0x81, 0x55, 'H', 'S', ' '},
      {0x81, 0x52, 'K', 'K', ' '}, {0x81, 0x54, 'H', 'H', ' '}, {0x81, 0x53, 'C', 'S', ' '},
      {0x81, 0x61, 'H', 'H', ' '}, {0x81, 0x61, 'F', 'S', ' '}, {0x82, 0x4F, ' ', 'N', ' '},
      {0x82, 0x58, ' ', 'N', ' '}, {0x82, 0x60, ' ', 'A', ' '}, {0x82, 0x9A, ' ', 'A', ' '},
      {0x83, 0x9F, ' ', 'G', ' '}, {0x83, 0xD6, ' ', 'G', ' '}, {0x83, 0xD7, ' ', 'S', ' '},
      {0x84, 0x40, ' ', 'R', ' '}, {0x84, 0x91, ' ', 'R', ' '}, {0x84, 0x9F, ' ', 'S', ' '},
      {0x87, 0x40, ' ', 'S', ' '},
  };
  for (const Case& c : cases) {
    // Without int{} the stream would print the bytes as raw characters, and std::hex would have no
    // effect on them.
    SCOPED_TRACE(testing::Message()
                 << std::hex << int{c.first} << ' ' << int{c.second} << ' ' << c.previous);
    const Kind k = classify(c.first, c.second, c.previous);
    EXPECT_EQ(k.letter, c.letter);
    EXPECT_EQ(k.width, c.width);
  }
}

}  // namespace
}  // namespace peldaro
