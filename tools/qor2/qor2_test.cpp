// QOR2's character classes and katakana-to-hiragana rule.
#include "tools/qor2/qor2.h"

#include <gtest/gtest.h>

#include <string>

namespace qor2 {
namespace {

// Checks to_hiragana and classify on tables of byte strings, without files or a dialogue. The
// helper gives a view into the string's own storage, so the string must outlive it; here the case
// tables do. The view carries the length, which lets a slot of one byte be tested.
Bytes bytes(const std::string& s) {
  return Bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

TEST(ToHiragana, MovesEveryLead83CharacterDown94Numbers) {
  struct Case {
    const char* name;
    std::string slot, want;
  };
  // Worked for 0x8393: trail index 0x93 - 0x41 = 82, number 256 + 376 + 82 - 94 = 620, then 364 =
  // 1 * 188 + 176, which gives 0x82 0xF1. The rows around 0x7E and 0x9E cover the skipped trail
  // byte 0x7F and the step to the next lead byte.
  const Case cases[] = {
      {"small a", "\x83\x40", "\x82\x9F"},
      {"a", "\x83\x41", "\x82\xA0"},
      {"mi (last before 0x7F)", "\x83\x7E", "\x82\xDD"},
      {"mu (first after)", "\x83\x80", "\x82\xDE"},
      {"n", "\x83\x93", "\x82\xF1"},
      {"vu", "\x83\x94", "\x82\xF2"},
      {"small ke", "\x83\x96", "\x82\xF4"},
      {"last of the lower half", "\x83\x9E", "\x82\xFC"},
      {"Greek alpha", "\x83\x9F", "\x83\x40"},
      {"0x83DD", "\x83\xDD", "\x83\x7E"},
      {"0x83DE", "\x83\xDE", "\x83\x80"},
      {"0x83FC", "\x83\xFC", "\x83\x9E"},
      {"hiragana stays", "\x82\xA0", "\x82\xA0"},
      {"kanji stays", "\x88\x9F", "\x88\x9F"},
      {"one byte 0x83 stays", "\x83", "\x83"},
      {"ASCII stays", "A ", "A "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_hiragana(bytes(c.slot)), c.want);
  }
}

TEST(Classify, FirstMatchingRangeGivesTheLetter) {
  struct Case {
    std::string character;
    bool from_reading;
    char letter;
  };
  // 0x829F lies just below the hiragana range and 0x8340 just below the katakana range, so both
  // fall through to Y.
  const Case cases[] = {
      {"\x82\x60", false, 'U'}, {"\x82\x79", false, 'U'}, {"\x82\x81", false, 'Y'},  // Ａ Ｚ ａ
      {"\x82\xA0", true, 'S'},  {"\x82\xF1", false, 'S'}, {"\x82\x9F", true, 'Y'},   // あ ん ぁ
      {"\x83\x41", true, 'T'},  {"\x83\x41", false, 'U'}, {"\x83\x96", true, 'T'},   // ア ア ヶ
      {"\x83\x40", true, 'Y'},  {"\x82\x4F", false, 'X'}, {"\x82\x58", true, 'X'},   // ァ ０ ９
      {"\x88\x9F", false, 'Y'}, {"A ", false, 'Y'},       {"\xB1 ", false, 'Y'},     // 亜 A ｱ
      {"\x82", false, 'Y'},     {"\x83", true, 'Y'},  // one byte: a prefix sorts first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(classify(bytes(c.character), c.from_reading), c.letter);
  }
}

}  // namespace
}  // namespace qor2
