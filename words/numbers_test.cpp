// Numbers and counters: how each reads, character by character, worked out by hand from how
// the numbers are spoken.
#include "words/numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dict/kana.h"
#include "words/test_text.h"

namespace words {
namespace {

using formats::Codes;
using test::codes;
using test::utf8;

// The shares joined by "|", then "/" and how many characters are the counter; "none" when
// no number starts there.
std::string read(std::string_view text, std::size_t start = 0) {
  const Codes t = codes(text);
  const auto r = read_number(t, start);
  if (!r) return "none";
  // A non-fatal check, because the fatal ASSERT macros need a function that returns void. A
  // mismatch is reported and the string is still built, so the caller's comparison shows what came
  // out.
  EXPECT_EQ(r->length, r->shares.size());
  std::string out;
  for (std::size_t i = 0; i < r->shares.size(); ++i) {
    // The bar goes in before empty shares too, so the bars plus one give the characters covered:
    // 2018年 gives "||||ねん", four bars for five characters.
    if (i > 0) out += "|";
    out += utf8(r->shares[i]);
  }
  // The counter count follows even when it is 0. So "/0" means one character was read as a number
  // and has no reading, which is not the same as "none".
  return out + "/" + std::to_string(r->counter);
}

// The same with the shares that are ON readings in katakana, as a record writes them.
std::string read_marked(std::string_view text) {
  const Codes t = codes(text);
  const auto r = read_number(t, 0);
  if (!r) return "none";
  EXPECT_EQ(r->on.size(), r->shares.size());
  std::string out;
  for (std::size_t i = 0; i < r->shares.size(); ++i) {
    if (i > 0) out += "|";
    // A copy, since the loop below rewrites its kana and the result is const.
    Codes share = r->shares[i];
    // The size check above does not stop the function, so the index is tested again here: an `on`
    // that is too short fails the test without being read past its end.
    if (i < r->on.size() && r->on[i]) {
      for (auto& c : share) c = dict::hira_to_kata(c);
    }
    out += utf8(share);
  }
  return out;
}

// One row of a table: UTF-8 text, and the string that read() or, in the ON reading test,
// read_marked() must give for it.
struct Case {
  const char* text;
  const char* expected;
};

// Takes a pointer pair so that tables of different lengths can share it.
void check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    // The rows fail at the same source line; the trace adds the text that tells them apart.
    SCOPED_TRACE(c->text);
    EXPECT_EQ(read(c->text), c->expected);
  }
}

TEST(ReadNumber, CounterAfterDigitsReadsAsAfterThatNumber) {
  const Case cases[] = {
      {"2018年", "||||ねん/1"},
      {"12月", "||がつ/1"},
      {"6日", "|にち/1"},
      {"3時", "|じ/1"},
      {"4時", "|じ/1"},
      {"5分", "|ふん/1"},
      {"10分", "||ぷん/1"},
      {"20分", "||ぷん/1"},
      {"15分", "||ふん/1"},
      {"3分", "|ぷん/1"},
      {"4分", "|ぷん/1"},
      {"1本", "|ぽん/1"},
      {"3本", "|ぼん/1"},
      {"4本", "|ほん/1"},
      {"6本", "|ぽん/1"},
      {"100本", "|||ぽん/1"},
      {"1000本", "||||ぼん/1"},
      {"10000本", "|||||ぼん/1"},
      {"3人", "|にん/1"},
      {"1人", "|にん/1"},
      {"2人", "|にん/1"},
      {"1回", "|かい/1"},
      {"3階", "|がい/1"},
      {"1杯", "|ぱい/1"},
      {"3杯", "|ばい/1"},
      {"1匹", "|ぴき/1"},
      {"3匹", "|びき/1"},
      {"1個", "|こ/1"},
      {"1歳", "|さい/1"},
      {"1冊", "|さつ/1"},
      {"1枚", "|まい/1"},
      {"1台", "|だい/1"},
      {"1度", "|ど/1"},
      {"1円", "|えん/1"},
      {"1週", "|しゅう/1"},
      {"1ヶ月", "|か|げつ/2"},
      {"1か月", "||げつ/2"},
      {"1年間", "|ねん|かん/2"},
      {"1時間", "|じ|かん/2"},
      {"1分間", "|ぷん|かん/2"},
      {"1秒", "|びょう/1"},
      {"1番", "|ばん/1"},
      {"1号", "|ごう/1"},
      {"1位", "|い/1"},
      {"1割", "|わり/1"},
      {"1倍", "|ばい/1"},
      {"1名", "|めい/1"},
      {"1点", "|てん/1"},
      {"1軒", "|けん/1"},
      {"3軒", "|げん/1"},
      {"1足", "|そく/1"},
      {"3足", "|ぞく/1"},
      {"1頭", "|とう/1"},
      {"1羽", "|わ/1"},
      {"3羽", "|ば/1"},
      {"6羽", "|ぱ/1"},
      {"1件", "|けん/1"},
      {"1社", "|しゃ/1"},
      {"1歩", "|ぽ/1"},
      {"1発", "|ぱつ/1"},
      {"3発", "|ぱつ/1"},
      {"1泊", "|ぱく/1"},
      {"2版", "|はん/1"},
      {"2月曜日", "/0"},  // a weekday after the number, no month
      {"3版", "|ぱん/1"},
      {"1人目", "|にん|め/2"},
      {"1つ", "|/1"},
      {"1日目", "|にち|め/2"},
      {"1月", "|がつ/1"},
      {"1万", "|まん/0"},
      {"1億", "|おく/0"},
      {"1km", "/0"},
      {"１２月", "||がつ/1"},
      {"３本", "|ぼん/1"},
      {"1年生", "|ねん|せい/2"},
      {"1990年代", "||||ねん|だい/2"},
      {"3時半", "|じ|はん/2"},
      {"10分半", "||ぷん|はん/2"},
      {"3ヶ国", "|か|こく/2"},
      {"2つ目", "||め/2"},
      // 分 before の and a number is a fraction's: no sound change.
      {"3分の1", "|ぶん/1"},
      {"100分の 1", "|||ぶん/1"},
      {"10分の休憩", "||ぷん/1"},
  };
  check(std::begin(cases), std::end(cases));
}

// Separators and points take an empty share like digits. After a decimal point the last digit sets
// the sound: 1.5本 ほん as after 5, 0.1本 ぽん as after 1. With 12,34本 only 12 is covered, so 本 is not
// reached and the counter is 0.
TEST(ReadNumber, DigitsWithUnitsSeparatorsAndPoints) {
  const Case cases[] = {
      {"3千円", "|ぜん|えん/1"},
      {"8千円", "|せん|えん/1"},
      {"6百円", "|ぴゃく|えん/1"},
      {"1万2000円", "|まん|||||えん/1"},
      {"2億5000万円", "|おく|||||まん|えん/1"},
      {"1,000本", "|||||ぼん/1"},
      {"1,000", "||||/0"},
      {"1.5本", "|||ほん/1"},
      {"0.1本", "|||ぽん/1"},
      {"1.5万人", "|||まん|にん/1"},
      {"0本", "|ほん/1"},
      {"12,34本", "|/0"},  // not a group of three: the comma ends the number
      {"12百", "|/0"},     // 百 multiplies one digit only
  };
  check(std::begin(cases), std::end(cases));
}

TEST(ReadNumber, KanjiNumeralsWithTheirSoundChanges) {
  const Case cases[] = {
      {"千四百万", "せん|よん|ひゃく|まん/0"},
      {"六百", "ろっ|ぴゃく/0"},
      {"三百", "さん|びゃく/0"},
      {"八百", "はっ|ぴゃく/0"},
      {"三千", "さん|ぜん/0"},
      {"八千", "はっ|せん/0"},
      {"三分の一", "さん|ぶん/1"},
      // The storeys a building has: 建て with its て, voiced.
      {"三階建て", "さん|がい|だ|/3"},
      {"十階建ての", "じゅっ|かい|だ|/3"},
      {"三階建", "さん|がい/1"},
      // The halves of an inning, but for a word of their own they start (表示).
      {"九回裏", "きゅう|かい|うら/2"},
      {"一回表に", "いっ|かい|おもて/2"},
      {"三回表示", "さん|かい/1"},
      {"九回裏二死", "きゅう|かい|うら/2"},  // a numeral after starts the next count
      // The date a paper bears: 付 and 付け after a day (not 日付 ひづけ).
      {"一日付で", "つい|たち|づけ/2"},
      {"十日付けの", "とお|か|づ|/3"},
      {"一千", "いっ|せん/0"},
      {"十兆", "じゅっ|ちょう/0"},
      {"一億", "いち|おく/0"},
      {"百万", "ひゃく|まん/0"},
      {"二十三", "に|じゅう|さん/0"},
      {"九十九", "きゅう|じゅう|きゅう/0"},
      {"七", "なな/0"},
      {"零", "れい/0"},
      {"一本", "いっ|ぽん/1"},
      {"三本", "さん|ぼん/1"},
      {"百本", "ひゃっ|ぽん/1"},
      {"千本", "せん|ぼん/1"},
      {"十分", "じゅっ|ぷん/1"},
      {"二十分", "に|じゅっ|ぷん/1"},
      {"十五分", "じゅう|ご|ふん/1"},
      {"四分", "よん|ぷん/1"},
      {"六回", "ろっ|かい/1"},
      {"六冊", "ろく|さつ/1"},
      {"八歳", "はっ|さい/1"},
      {"一年", "いち|ねん/1"},
      {"四年", "よ|ねん/1"},
      {"一月", "いち|がつ/1"},
      {"四月", "し|がつ/1"},
      {"七月", "しち|がつ/1"},
      {"九月", "く|がつ/1"},
      {"十二月", "じゅう|に|がつ/1"},
      {"四時", "よ|じ/1"},
      {"九時", "く|じ/1"},
      {"四時間", "よ|じ|かん/2"},
      {"一ヶ月", "いっ|か|げつ/2"},
      {"三ヶ月", "さん|か|げつ/2"},
      {"一か月", "いっ||げつ/2"},
      {"一番", "いち|ばん/1"},
      {"一度", "いち|ど/1"},
      {"一人", "ひと|り/1"},
      {"二人", "ふた|り/1"},
      {"三人", "さん|にん/1"},
      {"四人", "よ|にん/1"},
      {"十一人", "じゅう|いち|にん/1"},
      {"一人目", "ひと|り|め/2"},
      {"元年", "がん|ねん/1"},
      {"何本", "なん|ぼん/1"},
      {"何分", "なん|ぷん/1"},
      {"何階", "なん|がい/1"},
      {"何百", "なん|びゃく/0"},
      {"何千人", "なん|ぜん|にん/1"},
      {"三十代", "さん|じゅう|だい/1"},
      {"二代目", "に|だい|め/2"},
      {"一羽", "いち|わ/1"},
      {"三羽", "さん|ば/1"},
      {"百回目", "ひゃっ|かい|め/2"},
      {"二十歳", "は|た|ち/1"},
      {"一年半", "いち|ねん|はん/2"},
      {"二時間半", "に|じ|かん|はん/3"},
      // time before now and after it; 前 and 後 that start a word of their own are left
      {"三年前", "さん|ねん|まえ/2"},
      {"二時間後", "に|じ|かん|ご/3"},
      {"一年半前", "いち|ねん|はん|まえ/3"},
      {"一日前", "いち|にち|まえ/2"},
      {"三年前半", "さん|ねん/1"},
      {"十年後輩", "じゅう|ねん/1"},
      {"三人前", "さん|にん/1"},
      {"一か国", "いっ||こく/2"},
      {"六ヶ国", "ろっ|か|こく/2"},
      {"二十五歳", "に|じゅう|ご|さい/1"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(ReadNumber, TheFirstOfAMonthFollowsTheMonth) {
  EXPECT_EQ(read("四月一日に", 2), "つい|たち/1");
  EXPECT_EQ(read("来月の一日に", 3), "つい|たち/1");
  EXPECT_EQ(read("は一日も", 1), "いち|にち/1");
  EXPECT_EQ(read("は一日", 1), "いち|にち/1");
}

TEST(ReadNumber, MinutesAfterACountOfTenthsAreItsTenths) {
  // ぶ, which changes no number and takes no suffix of the minutes; elsewhere the minutes.
  EXPECT_EQ(read("九割九分間違い", 2), "く|ぶ/1");
  EXPECT_EQ(read("三割六分", 2), "ろく|ぶ/1");
  EXPECT_EQ(read("三割八分", 2), "はち|ぶ/1");
  EXPECT_EQ(read("は六分間", 1), "ろっ|ぷん|かん/2");
}

TEST(ReadNumber, DaysAndNativeCounts) {
  const Case cases[] = {
      {"一日", "つい|たち/1"},
      {"二日", "ふつ|か/1"},
      {"三日", "みっ|か/1"},
      {"四日", "よっ|か/1"},
      {"五日", "いつ|か/1"},
      {"六日", "むい|か/1"},
      {"七日", "なの|か/1"},
      {"八日", "よう|か/1"},
      {"九日", "ここの|か/1"},
      {"十日", "とお|か/1"},
      {"十一日", "じゅう|いち|にち/1"},
      {"十四日", "じゅう|よっ|か/1"},
      {"十七日", "じゅう|しち|にち/1"},
      {"十九日", "じゅう|く|にち/1"},
      {"二十日", "は|つ|か/1"},
      {"二十四日", "に|じゅう|よっ|か/1"},
      {"三十日", "さん|じゅう|にち/1"},
      {"一日目", "いち|にち|め/2"},
      {"一日半", "いち|にち|はん/2"},
      {"一日三回", "いち|にち/1"},  // so many times a day: a count of days, not the first
      {"一日に", "いち|にち/1"},  // in running text a day, unless a month stands before it
      {"二日半", "ふつ|か|はん/2"},
      {"一つ目", "ひと||め/2"},
      {"三日間", "みっ|か|かん/2"},
      {"一つ", "ひと|/1"},
      {"二つ", "ふた|/1"},
      {"三つ", "みっ|/1"},
      {"四つ", "よっ|/1"},
      {"五つ", "いつ|/1"},
      {"六つ", "むっ|/1"},
      {"七つ", "なな|/1"},
      {"八つ", "やっ|/1"},
      {"九つ", "ここの|/1"},
      {"十つ", "じゅう/0"},  // つ counts up to nine
  };
  check(std::begin(cases), std::end(cases));
}

TEST(ReadNumber, WhatIsNoNumberOrWhereTheNumberStops) {
  const Case cases[] = {
      {"万", "none"},
      {"億円", "none"},
      {"何", "none"},
      {"何か", "none"},
      {"何つ", "none"},
      {"元気", "none"},
      {"〇", "none"},
      {"緒", "none"},
      {"", "none"},
      {"一緒", "いち/0"},                          // the dictionary word wins by cost, not here
      {"二〇一八", "に|ぜろ|いち|はち/0"},  // kanji digits in a row, no count: one by one
      {"十十", "じゅう/0"},
      {"百千", "ひゃく/0"},  // units only fall within a group
      {"万一", "none"},
      {"一万一", "いち|まん|いち/0"},
      {"三十三四", "さん|じゅう|さん/0"},
      {"2一", "/0"},
      {"一2", "いち/0"},
      {"12x", "|/0"},
  };
  check(std::begin(cases), std::end(cases));
}

// Kanji digits in a row before a counter are the number the same digits would be, said with
// its units and shared out evenly, whole sounds to each numeral, the counter keeping its own
// reading where the numerals have room.
TEST(ReadNumber, KanjiDigitsInARowBeforeACounterAreSaidAsTheirNumber) {
  const Case cases[] = {
      {"二〇一八年", "に|せん|じゅう|はち|ねん/1"},  // cut between the numbers' elements
      {"二〇〇八年", "に|せん|は|ち|ねん/1"},        // each numeral one kana at least
      {"三〇人", "さん|じゅう|にん/1"},
      {"一〇本", "じゅ|っ|ぽん/1"},  // the counter's sound change as after 十
      {"六〇〇円", "ろっ|ぴゃ|く|えん/1"},
      {"二〇日", "は|つ|か/1"},  // the special form of the twentieth
      {"一〇〇人目", "ひ|ゃ|く|にん|め/2"},  // no room for whole sounds: cut inside one
      // Longer than the numerals' records hold, or shorter than there are numerals: the
      // count's reading goes over all of its records.
      {"一九九九年", "せんきゅ|うひゃく|きゅう|じゅうき|ゅうねん/1"},
      {"二〇〇〇年", "に|せ|ん|ね|ん/1"},
      // Fewer kana than records even so: kept one by one.
      {"一〇〇〇円", "いち|ぜろ|ぜろ|ぜろ|えん/1"},
      {"〇三年", "ぜろ|さん|ねん/1"},  // a leading 〇 is a code's
  };
  check(std::begin(cases), std::end(cases));
}

TEST(ReadNumber, TwoNumeralsOneMoreThanTheOtherAreARange) {
  const Case cases[] = {
      {"二三日", "に|さん|にち/1"},  // two or three days: no form of the third of a month
      {"四五人", "し|ご|にん/1"},
      {"五六本", "ご|ろっ|ぽん/1"},    // the counter meets the second
      {"七八人", "しち|はち|にん/1"},
      {"二四日", "にじゅう|よっ|か/1"},  // not one more: the number its places write
      {"一二月", "じゅう|に|がつ/1"},  // a month so written is one by its places
  };
  check(std::begin(cases), std::end(cases));
  // So is a day after its month: 一二月二三日 is the twenty-third of December.
  EXPECT_EQ(read("一二月二三日", 3), "にじゅう|さん|にち/1");
  // The second after the first and a comma or a middle dot ends a range too: no form of a
  // count of its own (みっか, ふたり), and the reading says so.
  EXPECT_EQ(read("二、三日", 2), "さん|にち/1");
  EXPECT_EQ(read("一・二人", 2), "に|にん/1");
  EXPECT_EQ(read("二、四日", 2), "よっ|か/1");  // not one more
  EXPECT_EQ(read("五月二日、三日", 5), "みっ|か/1");  // a day after a day
  for (const auto& [text, start, range] : std::initializer_list<std::tuple<const char*, std::size_t, bool>>{
           {"二、三日", 2, true}, {"二三日", 0, true}, {"三日", 0, false}, {"二、三", 2, false}}) {
    const auto r = read_number(codes(text), start);
    ASSERT_TRUE(r) << text;
    EXPECT_EQ(r->range, range) << text;
  }
}

TEST(ReadNumber, OnReadingsAreMarked) {
  const Case cases[] = {
      {"三本", "サン|ボン"},
      {"四本", "よん|ホン"},
      {"七人", "シチ|ニン"},
      {"四時", "よ|ジ"},
      {"四月", "シ|ガツ"},
      {"一人", "ひと|り"},
      {"一人目", "ひと|り|め"},
      {"十四日", "ジュウ|よっ|か"},
      {"二十日", "は|つ|か"},
      {"一つ", "ひと|"},
      {"何匹", "なん|びき"},
      {"三羽", "サン|ば"},
      {"一年間", "イチ|ネン|カン"},
      {"三回目", "サン|カイ|め"},
      {"1か月", "||ゲツ"},
      {"2018年", "||||ネン"},
      {"二〇一八", "ニ|ゼロ|イチ|ハチ"},
      {"四〇人", "よん|ジュウ|ニン"},
      {"元年", "ガン|ネン"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_marked(c.text), c.expected);
  }
}

// The start counts characters, not UTF-8 bytes: 2 in 令和元年 is 元. Shares begin at the start, so 第
// has none in the second case, and a start past the end gives no number.
TEST(ReadNumber, StartsWhereAsked) {
  EXPECT_EQ(read("令和元年", 2), "がん|ねん/1");
  EXPECT_EQ(read("第3回", 1), "|かい/1");
  EXPECT_EQ(read("統一", 1), "いち/0");
  EXPECT_EQ(read("12", 5), "none");
}

TEST(ReadNumber, CounterOfTheDictionaryMeetsTheNumberByItsFirstKana) {
  struct DictionaryCase {
    const char* text;
    const char* counter;  // its reading as the dictionary gives it
    const char* expected;
  };
  const DictionaryCase cases[] = {
      {"一基", "き", "いっ|き/1"},          // か row: 1, 6, 8, 10 geminate
      {"六課", "か", "ろっ|か/1"},
      {"十隻", "せき", "じゅっ|せき/1"},    // さ row: 1, 8, 10
      {"六隻", "せき", "ろく|せき/1"},
      {"八棟", "とう", "はっ|とう/1"},      // た row
      {"三品", "ひん", "さん|ぴん/1"},      // は row: p after ん and where it geminates
      {"一品", "ひん", "いっ|ぴん/1"},
      {"四品", "ひん", "よん|ぴん/1"},
      {"二段", "だん", "に|だん/1"},        // a voiced kana changes after no number
      {"一段", "だん", "いち|だん/1"},
      {"3棟", "とう", "|とう/1"},           // after digits only the counter is read
      {"二基目", "き", "に|き|め/2"},       // with the suffix of an ordinal
      {"三本", "き", "さん|ぼん/1"},        // a counter the reader knows of itself comes first
  };
  for (const DictionaryCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Codes t = codes(c.text);
    const DictionaryCounter counter{t.back() == codes("目")[0] ? t[t.size() - 2] : t.back(),
                                    codes(c.counter)};
    const auto r = read_number(t, 0, counter);
    ASSERT_TRUE(r);
    std::string out;
    for (std::size_t i = 0; i < r->shares.size(); ++i) {
      if (i > 0) out += "|";
      out += utf8(r->shares[i]);
    }
    EXPECT_EQ(out + "/" + std::to_string(r->counter), c.expected);
  }
  // Without it the kanji is no counter.
  EXPECT_EQ(read("三棟"), "さん/0");
}

}  // namespace
TEST(KanaCounter, SpellsTheCounterAsSaidAfterTheDigits) {
  struct Case {
    const char* digits;
    const char* kana;
    std::size_t length;
  };
  const Case cases[] = {
      {"3", "がつから", 2},     // 月
      {"10", "ぷんです", 2},    // 分, as said after 10
      {"5", "ふんです", 2},     // ... and after 5
      {"10", "ふんです", 0},    // not as after 5
      {"2", "じはんに", 3},     // 時 with its suffix 半
      {"3", "じかん", 3},       // 時間
      {"1", "にちに", 2},       // after digits 日 is にち, never たち
      {"3", "ぼんの", 2},       // 本
      {"4", "ほんの", 2},
      {"3", "がいに", 2},       // 階, as said after 3
      {"3", "ので", 0},         // no counter
      {"3", "つの", 0},         // the kana counters are read as written elsewhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.digits) + c.kana);
    const auto digits = codes(c.digits);
    const auto kana = codes(c.kana);
    EXPECT_EQ(kana_counter(digits, kana), c.length);
  }
}

TEST(KanaCounter, GivesTheNumeralsAsSaidBeforeTheCounter) {
  struct Case {
    const char* numerals;
    const char* kana;
    std::size_t length;
    const char* said;  // the numerals' shares, joined
  };
  const Case cases[] = {
      {"三", "びきの", 2, "さん"},    // 匹
      {"一", "ぽんの", 2, "いっ"},    // 本, with the sound change of 一
      {"六", "ぴゃく", 0, ""},        // 百 is a numeral, no counter
      {"八", "ひきの", 0, ""},        // 八匹 is said はっぴき
      {"二十", "にんで", 2, "にじゅう"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.numerals) + c.kana);
    const auto numerals = codes(c.numerals);
    NumberReading counted;
    ASSERT_EQ(kana_counter(numerals, codes(c.kana), &counted), c.length);
    if (c.length == 0) continue;
    formats::Codes said;
    for (std::size_t k = 0; k < numerals.size(); ++k) {
      said.insert(said.end(), counted.shares[k].begin(), counted.shares[k].end());
    }
    EXPECT_EQ(said, codes(c.said));
  }
}

}  // namespace words
