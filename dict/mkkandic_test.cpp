// mkkandic's choices that the end-to-end cases cannot show on a small excerpt: the entry cap,
// how a word's kana are laid over its kanji, and the byte layout of a full line.
#include "dict/mkkandic.h"

#include <gtest/gtest.h>

#include <string>

namespace dict {
namespace {

// Shift-JIS text to codes, one per character.
Codes sjis(std::string_view s) {
  Codes out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x81 && i + 1 < s.size()) {
      out.push_back(static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(s[++i])));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

TEST(SelectEntries, KeepsTheIndexLimitByFrequencyThenGradeThenLevel) {
  // 5470 kanji, in code order: 70 of JIS level 2 with neither rank nor grade, 100 of level 1,
  // 300 with a grade only, 5000 with a frequency rank.
  std::vector<Kanji> all;
  std::uint16_t code = 0x889F;
  auto add = [&](int freq, int grade, int jis) {
    Kanji k;
    k.code = code++;
    k.freq = freq;
    k.grade = grade;
    k.jis = jis;
    all.push_back(k);
  };
  for (int i = 0; i < 70; ++i) add(0, 0, 0x5021 + i);  // the nine left out are among these
  for (int i = 0; i < 100; ++i) add(0, 0, 0x3021 + i);
  for (int i = 0; i < 300; ++i) add(0, 8, 0x4021 + i);
  for (int i = 0; i < 5000; ++i) add(5000 - i, 0, 0x3021);
  const std::vector<Kanji> chosen = select_entries(all);
  ASSERT_EQ(chosen.size(), kMaxEntries);
  for (std::size_t i = 1; i < chosen.size(); ++i) ASSERT_LT(chosen[i - 1].code, chosen[i].code);
  // of the level-2 kanji the first 61 by code stay; everything ranked higher stays
  EXPECT_EQ(chosen[0].code, 0x889F);
  EXPECT_EQ(chosen[60].code, 0x889F + 60);
  EXPECT_EQ(chosen[61].code, 0x889F + 70);
  EXPECT_EQ(chosen.back().code, 0x889F + 5469);
}

TEST(SelectEntries, KeepsAllWhenTheyFit) {
  std::vector<Kanji> all(3);
  all[0].code = 0x9000, all[0].grade = 2;
  all[1].code = 0x889F;
  all[2].code = 0x8BBB, all[2].freq = 7;
  const auto chosen = select_entries(all);
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(chosen[0].code, 0x889F);
  EXPECT_EQ(chosen[2].code, 0x9000);
}

TEST(AlignWord, LaysTheKanaOverTheKanji) {
  auto kanji = [](std::string_view ch, std::vector<std::string_view> on,
                  std::vector<std::string_view> kun) {
    Kanji k;
    k.code = sjis(ch)[0];
    for (auto r : on) k.on.push_back({to_hiragana(sjis(r)), true});
    for (auto r : kun) k.kun.push_back({sjis(r), false});
    return k;
  };
  std::map<std::uint16_t, Kanji> known;
  for (const Kanji& k : {
           kanji("\x8A\x77", {"\x83\x4B\x83\x4E"}, {"\x82\xDC\x82\xC8"}),  // 学 ガク まな
           kanji("\x8D\x5A", {"\x83\x52\x83\x45"}, {}),                    // 校 コウ
           kanji("\x96\x7B", {"\x83\x7A\x83\x93"}, {"\x82\xE0\x82\xC6"}),  // 本 ホン もと
           kanji("\x92\x49", {"\x83\x67\x83\x45"}, {"\x82\xBD\x82\xC8"}),  // 棚 トウ たな
           kanji("\x93\xFA", {"\x83\x6A\x83\x60"}, {"\x82\xD0"}),          // 日 ニチ ひ
           kanji("\x8D\xA1", {"\x83\x52\x83\x93"}, {"\x82\xA2\x82\xDC"}),  // 今 コン いま
       }) {
    known[k.code] = k;
  }
  struct Case {
    const char* name;
    std::string_view word, kana;
    std::vector<std::string_view> readings;  // per character, "" for kana
  };
  const Case cases[] = {
      {"gemination",
       "\x8A\x77\x8D\x5A",
       "\x82\xAA\x82\xC1\x82\xB1\x82\xA4",  // 学校 がっこう
       {"\x82\xAA\x82\xC1", "\x82\xB1\x82\xA4"}},
      {"rendaku",
       "\x96\x7B\x92\x49",
       "\x82\xD9\x82\xF1\x82\xBE\x82\xC8",  // 本棚 ほんだな
       {"\x82\xD9\x82\xF1", "\x82\xBE\x82\xC8"}},
      {"okurigana",
       "\x8A\x77\x82\xD4",
       "\x82\xDC\x82\xC8\x82\xD4",  // 学ぶ まなぶ
       {"\x82\xDC\x82\xC8", ""}},
      {"one reading KANJIDIC lacks",
       "\x93\xFA\x96\x7B",
       "\x82\xC9\x82\xD9\x82\xF1",  // 日本 にほん
       {"\x82\xC9", "\x82\xD9\x82\xF1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = align_word(sjis(c.word), sjis(c.kana), known);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->per_char.size(), c.readings.size());
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
      if (c.readings[i].empty()) {
        EXPECT_FALSE(a->per_char[i]);
      } else {
        ASSERT_TRUE(a->per_char[i]);
        EXPECT_EQ(a->per_char[i]->kana, sjis(c.readings[i]));
      }
    }
  }
  // 今日 きょう fits neither kanji: two unknown readings are not a word's alignment
  EXPECT_FALSE(align_word(sjis("\x8D\xA1\x93\xFA"), sjis("\x82\xAB\x82\xE5\x82\xA4"), known));
  // kana of the word must be in its reading: 学ぶ read まなべ
  EXPECT_FALSE(align_word(sjis("\x8A\x77\x82\xD4"), sjis("\x82\xDC\x82\xC8\x82\xD7"), known));
}

TEST(EntryLine, LaysOutEachKind) {
  const Reading ka{sjis("\x82\xA9"), false};          // か
  const Reading kou{sjis("\x82\xB1\x82\xA4"), true};  // こう, written コウ
  Entry one{0x8D5A, {{0x8267, kou}}, {}};             // Ｈ: every context
  EXPECT_EQ(entry_line(one), "\x82\x50\x8D\x5A\x83\x52\x83\x45    ");
  Entry two{0x8D5A, {{0x8260, ka}, {0x8250, kou}}, {}};  // Ａ か, １ コウ
  EXPECT_EQ(entry_line(two),
            "\x82\x51\x8D\x5A\x82\x60\x82\xA9      \x82\x50\x83\x52\x83\x45    \x81\x99");
  Entry three{0x8D5A, {{0x8267, kou}, {0x8257, ka}}, {{true, 0x8A77, 2}}};  // Ｍ学 → rule 2
  EXPECT_EQ(entry_line(three),
            "\x82\x52\x8D\x5A\x81\x40\x82\x67\x83\x52\x83\x45    \x81\x40"
            "\x82\x57\x82\xA9      \x81\x40\x81\x96\x82\x6C\x8A\x77\x82\x51\x81\x99");
}

TEST(EntryLine, AFullLineFitsTheReadingStagesBuffer) {
  // ten context rules and ten position rules: 6 + 10 * 12 + 2 + 10 * 6 + 2 bytes, and CR LF
  Entry full{0x8D5A, {}, {}};
  for (int i = 0; i < 10; ++i)
    full.context.push_back({0x8257, {sjis("\x82\xA0\x82\xA0\x82\xA0\x82\xA0"), false}});
  for (int i = 0; i < 10; ++i) full.position.push_back({false, 0x889F, 9});
  EXPECT_EQ(entry_line(full).size(), 190u);
  EXPECT_LE(entry_line(full).size() + 2, kMaxLineBytes);
}

}  // namespace
}  // namespace dict
