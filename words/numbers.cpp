// Numbers and counters: a number is read element by element (digit, unit, counter), and where
// two elements meet the first one's spoken ending decides the sound change of both: the
// gemination of いち ろく はち じゅう ひゃく, the voicing of the next element's first kana.
#include "words/numbers.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "dict/kana.h"

namespace words {

using formats::Code;
using formats::Codes;

namespace {

// Readings are written here in hiragana (UTF-8, as the source is) and turned into Shift-JIS
// codes by the compiler: hiragana run in the same order in both (ぁ U+3041 is 0x829F, ん
// U+3093 is 0x82F1). Anything else in a reading stops the build.
struct Kana {
  std::array<Code, 6> code{};
  std::uint8_t size = 0;
  Codes codes() const { return Codes(code.begin(), code.begin() + size); }
};
consteval Kana operator""_k(const char* s, std::size_t n) {
  Kana k;
  for (std::size_t i = 0; i < n; i += 3) {
    if (i + 2 >= n || k.size == k.code.size()) throw "a reading is at most six hiragana";
    const unsigned u = (static_cast<unsigned char>(s[i]) & 0x0Fu) << 12 |
                       (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
                       (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
    if (u < 0x3041 || u > 0x3093) throw "a reading is hiragana only";
    k.code[k.size++] = static_cast<Code>(0x829F + (u - 0x3041));
  }
  return k;
}

constexpr Code kSmallTsu = 0x82C1;          // っ
constexpr Code kN = 0x82F1;                 // ん
constexpr Code kWa = 0x82ED;                // わ
constexpr Code kBa = 0x82CE, kPa = 0x82CF;  // ば ぱ

constexpr Code kZeroMark = 0x815A;   // 〇
constexpr Code kZeroKanji = 0x97EB;  // 零
constexpr Code kGen = 0x8CB3;        // 元
constexpr Code kNani = 0x89BD;       // 何
constexpr Code kYear = 0x944E;       // 年
constexpr Code kTwo = 0x93F1;        // 二
constexpr Code kFour = 0x8E6C;       // 四
constexpr Code kSeven = 0x8EB5;      // 七
constexpr Code kNine = 0x8BE3;       // 九
constexpr Code kTen = 0x8F5C;        // 十
constexpr std::array<Code, 9> kKanjiDigits = {0x88EA, kTwo,   0x8E4F, kFour, 0x8CDC,
                                              0x985A, kSeven, 0x94AA, kNine};  // 一 .. 九
constexpr std::array<Kana, 10> kDigitReadings = {"ぜろ"_k, "いち"_k,  "に"_k,   "さん"_k,
                                                 "よん"_k, "ご"_k,    "ろく"_k, "なな"_k,
                                                 "はち"_k, "きゅう"_k};

// What a number ends in as it is spoken, the element the next one meets: 0 to 9 a digit (0
// for a number that is zero), then the units.
enum End : int {
  kEndZero = 0,
  kEndTen = 10,
  kEndHundred,
  kEndThousand,
  kEndMan,
  kEndOku,
  kEndCho,
  kEndKei,  // 京 and beyond, reached only by long digit runs
  kEndNan,  // the question word 何
};
constexpr std::array<Kana, 8> kUnitSpoken = {"じゅう"_k, "ひゃく"_k, "せん"_k, "まん"_k,
                                             "おく"_k,   "ちょう"_k, "けい"_k, "なん"_k};

// The row of an element's first kana, which decides after which numbers it geminates.
enum class Row : std::uint8_t { kOther, kK, kS, kT, kH, kW };
// What an ん at the end of the number does to the element after it.
enum class AfterN : std::uint8_t {
  kNone,
  kVoicedAfter3,  // さん and なん voice it: 三階 さんがい, 三百 さんびゃく, 三千 さんぜん
  kVoicedAfterN,  // so do せん and まん: 千本 せんぼん
  kSemivoicedAfterN,  // every ん makes it p: 三分 さんぷん, 四分 よんぷん, 千歩 せんぽ
};
// Counters whose small numbers have forms of their own, read from the numerals alone.
enum class Special : std::uint8_t { kNone, kDays, kPeople, kNative, kAge };

enum Suffix : std::uint16_t {
  kMe = 1, kKan = 2, kSei = 4, kDai = 8, kDo = 16, kHan = 32,
  kMae = 64, kGo = 128,  // a span of time before now or after: 三年前 まえ, 二時間後 ご
  kDate = 256,           // the storeys a building has: 三階建て だて
  kInning = 512,         // the halves of an inning: 九回裏 うら, 一回表 おもて
  kDated = 1024,         // the date a paper bears: 四月一日付 づけ, 1日付けで
};
constexpr std::uint16_t kAgo = kMae | kGo;

// A unit of a number or a counter: its characters, the reading of each, and how it meets the
// number before it. `four`, `seven` and `nine` are how 四 七 九 read right before it.
struct Element {
  std::array<Code, 2> surface{};
  std::uint8_t length = 1;
  std::array<Kana, 2> reading{};
  Row row = Row::kOther;
  AfterN after_n = AfterN::kNone;
  Kana four = "よん"_k, seven = "なな"_k, nine = "きゅう"_k;
  Special special = Special::kNone;
  std::uint16_t suffixes = 0;
  bool kun = false;  // its reading is a KUN reading (匹 ひき, 羽 わ, 割 わり)
  bool ordinal = false;  // it counts only after 第 (see NumberReading)
};

// 十 百 千 within a group of four places, 万 億 兆 between groups. They meet the digit before
// them as a counter does: 六百 ろっぴゃく, 三千 さんぜん, 八千 はっせん, 十兆 じゅっちょう.
constexpr std::array<Element, 3> kSmallUnits = {{
    {.surface = {kTen}, .reading = {"じゅう"_k}},
    {.surface = {0x9553},
     .reading = {"ひゃく"_k},
     .row = Row::kH,  // 百
     .after_n = AfterN::kVoicedAfter3},
    {.surface = {0x90E7},
     .reading = {"せん"_k},
     .row = Row::kS,  // 千
     .after_n = AfterN::kVoicedAfter3},
}};
constexpr std::array<Element, 3> kLargeUnits = {{
    {.surface = {0x969C}, .reading = {"まん"_k}},                    // 万
    {.surface = {0x89AD}, .reading = {"おく"_k}},                    // 億
    {.surface = {0x929B}, .reading = {"ちょう"_k}, .row = Row::kT},  // 兆
}};

constexpr Code kMonth = 0x8C8E;  // 月
constexpr Kana kGetsu = "げつ"_k, kKa = "か"_k, kOwnKana = ""_k;

// The counters, by the sound-change class of their first kana. A counter of two characters
// comes before the one-character counter it starts with.
constexpr Element kCounters[] = {
    {.surface = {kYear},
     .reading = {"ねん"_k},
     .four = "よ"_k,
     .seven = "しち"_k,
     .suffixes = kMe | kKan | kSei | kDai | kDo | kHan | kAgo},
    {.surface = {kMonth}, .reading = {"がつ"_k}, .four = "し"_k, .seven = "しち"_k, .nine = "く"_k},
    // months counted: ヶ ヵ and 箇 read か; the kana か and カ keep their own kana
    {.surface = {0x8396, kMonth},
     .length = 2,
     .reading = {kKa, kGetsu},
     .row = Row::kK,
     .suffixes = kMe | kKan | kHan | kAgo},  // ヶ月
    {.surface = {0x8395, kMonth},
     .length = 2,
     .reading = {kKa, kGetsu},
     .row = Row::kK,
     .suffixes = kMe | kKan | kHan | kAgo},  // ヵ月
    {.surface = {0x89D3, kMonth},
     .length = 2,
     .reading = {kKa, kGetsu},
     .row = Row::kK,
     .suffixes = kMe | kKan | kHan | kAgo},  // 箇月
    {.surface = {0x82A9, kMonth},
     .length = 2,
     .reading = {kOwnKana, kGetsu},
     .row = Row::kK,
     .suffixes = kMe | kKan | kHan | kAgo},  // か月
    {.surface = {0x834A, kMonth},
     .length = 2,
     .reading = {kOwnKana, kGetsu},
     .row = Row::kK,
     .suffixes = kMe | kKan | kHan | kAgo},  // カ月
    {.surface = {0x8396, 0x8F8A}, .length = 2, .reading = {kKa, "しょ"_k}, .row = Row::kK},  // ヶ所
    {.surface = {0x8395, 0x8F8A}, .length = 2, .reading = {kKa, "しょ"_k}, .row = Row::kK},  // ヵ所
    {.surface = {0x834A, 0x8F8A},
     .length = 2,
     .reading = {kOwnKana, "しょ"_k},
     .row = Row::kK},  // カ所
    {.surface = {0x8396, 0x8D91}, .length = 2, .reading = {kKa, "こく"_k}, .row = Row::kK},  // ヶ国
    {.surface = {0x8395, 0x8D91}, .length = 2, .reading = {kKa, "こく"_k}, .row = Row::kK},  // ヵ国
    {.surface = {0x89D3, 0x8D91}, .length = 2, .reading = {kKa, "こく"_k}, .row = Row::kK},  // 箇国
    {.surface = {0x82A9, 0x8D91},
     .length = 2,
     .reading = {kOwnKana, "こく"_k},
     .row = Row::kK},  // か国
    {.surface = {0x834A, 0x8D91},
     .length = 2,
     .reading = {kOwnKana, "こく"_k},
     .row = Row::kK},  // カ国
    {.surface = {0x89D3, 0x8F8A}, .length = 2, .reading = {kKa, "しょ"_k}, .row = Row::kK},  // 箇所
    {.surface = {0x82A9, 0x8F8A},
     .length = 2,
     .reading = {kOwnKana, "しょ"_k},
     .row = Row::kK},  // か所
    {.surface = {0x90A2, 0x8B49},
     .length = 2,
     .reading = {"せい"_k, "き"_k},
     .row = Row::kS,
     .suffixes = kAgo},  // 世紀
    {.surface = {0x93FA},
     .reading = {"にち"_k},
     .seven = "しち"_k,
     .nine = "く"_k,  // 日
     .special = Special::kDays,
     .suffixes = kMe | kKan | kHan | kAgo | kDated},
    {.surface = {0x8E9E},
     .reading = {"じ"_k},
     .four = "よ"_k,
     .seven = "しち"_k,
     .nine = "く"_k,
     .suffixes = kKan | kHan | kAgo},  // 時
    {.surface = {0x95AA},
     .reading = {"ふん"_k},
     .row = Row::kH,  // 分
     .after_n = AfterN::kSemivoicedAfterN,
     .suffixes = kKan | kHan | kAgo},
    {.surface = {0x9562}, .reading = {"びょう"_k}, .suffixes = kKan | kAgo},                        // 秒
    {.surface = {0x8F54}, .reading = {"しゅう"_k}, .row = Row::kS, .suffixes = kMe | kKan | kAgo},  // 週
    {.surface = {0x906C},
     .reading = {"にん"_k},
     .four = "よ"_k,
     .seven = "しち"_k,  // 人
     .special = Special::kPeople,
     .suffixes = kMe},
    {.surface = {0x82C2},
     .reading = {kOwnKana},
     .special = Special::kNative,
     .suffixes = kMe},  // つ
    {.surface = {0x967B},
     .reading = {"ほん"_k},
     .row = Row::kH,  // 本
     .after_n = AfterN::kVoicedAfterN,
     .suffixes = kMe},
    {.surface = {0x9474},
     .reading = {"はい"_k},
     .row = Row::kH,  // 杯
     .after_n = AfterN::kVoicedAfterN,
     .suffixes = kMe},
    {.surface = {0x9543},
     .reading = {"ひき"_k},
     .row = Row::kH,  // 匹
     .after_n = AfterN::kVoicedAfterN,
     .suffixes = kMe,
     .kun = true},
    {.surface = {0x955B},
     .reading = {"ひょう"_k},
     .row = Row::kH,  // 票
     .after_n = AfterN::kVoicedAfterN},
    {.surface = {0x95E0},
     .reading = {"ほ"_k},
     .row = Row::kH,  // 歩
     .after_n = AfterN::kSemivoicedAfterN,
     .suffixes = kMe},
    {.surface = {0x94AD},
     .reading = {"はつ"_k},
     .row = Row::kH,  // 発
     .after_n = AfterN::kSemivoicedAfterN,
     .suffixes = kMe},
    {.surface = {0x9491},
     .reading = {"はく"_k},
     .row = Row::kH,  // 泊
     .after_n = AfterN::kSemivoicedAfterN,
     .suffixes = kMe},
    {.surface = {0x94C5},
     .reading = {"はん"_k},
     .row = Row::kH,  // 版: 第2版 にはん, 第3版 さんぱん (a suffix after a noun is ばん: 日本語版)
     .after_n = AfterN::kSemivoicedAfterN,
     .ordinal = true},
    {.surface = {0x9473},
     .reading = {"はい"_k},
     .row = Row::kH,  // 敗
     .after_n = AfterN::kSemivoicedAfterN},
    {.surface = {0x89F1}, .reading = {"かい"_k}, .row = Row::kK, .suffixes = kMe | kInning},  // 回
    {.surface = {0x8A4B},
     .reading = {"かい"_k},
     .row = Row::kK,  // 階
     .after_n = AfterN::kVoicedAfter3,
     .suffixes = kDate},
    {.surface = {0x8CAC},
     .reading = {"けん"_k},
     .row = Row::kK,  // 軒
     .after_n = AfterN::kVoicedAfter3,
     .suffixes = kMe},
    {.surface = {0x8CC2}, .reading = {"こ"_k}, .row = Row::kK, .suffixes = kMe},             // 個
    {.surface = {0x8C8F}, .reading = {"けん"_k}, .row = Row::kK, .suffixes = kMe},           // 件
    {.surface = {0x8BC8}, .reading = {"きょく"_k}, .row = Row::kK, .suffixes = kMe},         // 曲
    {.surface = {0x8BC7}, .reading = {"きょく"_k}, .row = Row::kK},                          // 局
    {.surface = {0x8AAA}, .reading = {"かん"_k}, .row = Row::kK, .suffixes = kMe},           // 巻
    {.surface = {0x8AFA}, .reading = {"き"_k}, .row = Row::kK, .suffixes = kMe},             // 期
    {.surface = {0x8DCE}, .reading = {"さい"_k}, .row = Row::kS, .special = Special::kAge},  // 歳
    {.surface = {0x8DCB}, .reading = {"さい"_k}, .row = Row::kS, .special = Special::kAge},  // 才
    {.surface = {0x8DFB}, .reading = {"さつ"_k}, .row = Row::kS, .suffixes = kMe},           // 冊
    {.surface = {0x8ED0}, .reading = {"しゃ"_k}, .row = Row::kS},                            // 社
    {.surface = {0x8FCD}, .reading = {"しょう"_k}, .row = Row::kS, .suffixes = kMe},         // 章
    {.surface = {0x8F9F}, .reading = {"しょう"_k}, .row = Row::kS},                          // 勝
    {.surface = {0x91AB},
     .reading = {"そく"_k},
     .row = Row::kS,  // 足
     .after_n = AfterN::kVoicedAfter3},
    {.surface = {0x935F}, .reading = {"てん"_k}, .row = Row::kT, .suffixes = kMe},    // 点
    {.surface = {0x93AA}, .reading = {"とう"_k}, .row = Row::kT, .suffixes = kMe},    // 頭
    {.surface = {0x92CA}, .reading = {"つう"_k}, .row = Row::kT, .suffixes = kMe},    // 通
    {.surface = {0x929A}, .reading = {"ちょう"_k}, .row = Row::kT, .suffixes = kMe},  // 丁
    {.surface = {0x8948},
     .reading = {"わ"_k},
     .row = Row::kW,  // 羽
     .after_n = AfterN::kVoicedAfter3,
     .kun = true},
    {.surface = {0x9687}, .reading = {"まい"_k}, .suffixes = kMe},    // 枚
    {.surface = {0x91E4}, .reading = {"だい"_k}, .suffixes = kMe},    // 台
    {.surface = {0x91E3}, .reading = {"だい"_k}, .suffixes = kMe},    // 代: 三十代, 二代目
    {.surface = {0x9378}, .reading = {"ど"_k}, .suffixes = kMe},      // 度
    {.surface = {0x897E}, .reading = {"えん"_k}, .four = "よ"_k},     // 円
    {.surface = {0x94D4}, .reading = {"ばん"_k}, .suffixes = kMe},    // 番
    {.surface = {0x8D86}, .reading = {"ごう"_k}},                     // 号
    {.surface = {0x88CA}, .reading = {"い"_k}},                       // 位
    {.surface = {0x8A84}, .reading = {"わり"_k}, .kun = true},        // 割
    {.surface = {0x947B}, .reading = {"ばい"_k}},                     // 倍
    {.surface = {0x96BC}, .reading = {"めい"_k}},                     // 名
    {.surface = {0x8D73}, .reading = {"ぎょう"_k}, .suffixes = kMe},  // 行
    {.surface = {0x8CEA}, .reading = {"ご"_k}},                       // 語
    {.surface = {0x8FF0}, .reading = {"じょう"_k}},                   // 条
    {.surface = {0x9594}, .reading = {"ぶ"_k}, .suffixes = kMe},      // 部
};

// What may follow a counter: 一人目, 三年間, 一年生, 1990年代, 2019年度.
struct SuffixEntry {
  Code code;
  Kana reading;
  Suffix bit;
  bool kun = false;
  Code kana = 0;  // the kana after the kanji that the suffix holds too (て of 建て), 0 for none
};
// 分 as a tenth of a 割 (打率三割二分 にぶ, 九分九厘 くぶ).
constexpr Element kBu = {.surface = {0x95AA}, .reading = {"ぶ"_k}, .nine = "く"_k};

constexpr SuffixEntry kSuffixes[] = {
    {0x96DA, "め"_k, kMe, true},  // 目
    {0x8AD4, "かん"_k, kKan},     // 間
    {0x90B6, "せい"_k, kSei},     // 生
    {0x91E3, "だい"_k, kDai},     // 代
    {0x9378, "ど"_k, kDo},        // 度
    {0x94BC, "はん"_k, kHan},     // 半: 三時半, 一年半, 二時間半
    {0x914F, "まえ"_k, kMae, true},  // 前, not starting a word of its own (三年前半 is 前半)
    {0x8CE3, "ご"_k, kGo},          // 後, likewise (後半)
    {0x8C9A, "だ"_k, kDate, true, 0x82C4},  // 建て
    {0x955C, "おもて"_k, kInning, true},     // 表, not starting a word of its own (三回表示)
    {0x97A0, "うら"_k, kInning, true},       // 裏
    {0x9574, "づ"_k, kDated, true, 0x82AF},  // 付け
    {0x9574, "づけ"_k, kDated, true},        // 付, without its kana
};

// The forms of small numbers before 日 (days of the month and days counted) and つ, each
// split front-loaded over the numeral and the counter.
constexpr std::array<std::array<Kana, 2>, 10> kDays = {{
    {"つい"_k, "たち"_k},
    {"ふつ"_k, "か"_k},
    {"みっ"_k, "か"_k},
    {"よっ"_k, "か"_k},
    {"いつ"_k, "か"_k},
    {"むい"_k, "か"_k},
    {"なの"_k, "か"_k},
    {"よう"_k, "か"_k},
    {"ここの"_k, "か"_k},
    {"とお"_k, "か"_k},
}};
constexpr std::array<Kana, 9> kNativeNumbers = {"ひと"_k, "ふた"_k, "みっ"_k, "よっ"_k,  "いつ"_k,
                                                "むっ"_k, "なな"_k, "やっ"_k, "ここの"_k};

int digit_value(Code c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 0x824F && c <= 0x8258) return c - 0x824F;  // ０ .. ９
  return -1;
}
// Between the numerals of a range (二、三日, 四・五人).
constexpr Code kComma = 0x8141, kDot = 0x8145;  // 、 ・

int kanji_digit(Code c) {
  for (std::size_t i = 0; i < kKanjiDigits.size(); ++i) {
    if (kKanjiDigits[i] == c) return static_cast<int>(i) + 1;
  }
  return -1;
}
int unit_index(const std::array<Element, 3>& units, Code c) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i].surface[0] == c) return static_cast<int>(i);
  }
  return -1;
}
bool is_comma(Code c) { return c == ',' || c == 0x8143; }  // ， too
bool is_point(Code c) { return c == '.' || c == 0x8144; }  // ． too

bool geminates(int end, Row row) {
  switch (row) {
    case Row::kK:
    case Row::kH:
      return end == 1 || end == 6 || end == 8 || end == kEndTen || end == kEndHundred;
    case Row::kS:
    case Row::kT:
      return end == 1 || end == 8 || end == kEndTen;
    case Row::kW:
      return end == 6 || end == 8 || end == kEndTen || end == kEndHundred;
    case Row::kOther:
      return false;
  }
  return false;
}

enum class Change { kNone, kVoiced, kSemivoiced };

Code changed(Code c, Change change) {
  if (change == Change::kNone) return c;
  if (c == kWa) return change == Change::kVoiced ? kBa : kPa;
  // か..ぢ and つ..と: the voiced kana follows its plain one.
  const bool ksta = (c >= 0x82A9 && c <= 0x82C0 && (c - 0x82A9) % 2 == 0) ||
                    (c >= 0x82C2 && c <= 0x82C7 && (c - 0x82C2) % 2 == 0);
  if (ksta) return change == Change::kVoiced ? static_cast<Code>(c + 1) : c;
  // は ひ ふ へ ほ: then the voiced and the semivoiced kana.
  if (c >= 0x82CD && c <= 0x82D9 && (c - 0x82CD) % 3 == 0) {
    return static_cast<Code>(c + (change == Change::kVoiced ? 1 : 2));
  }
  return c;
}

// A number as read so far.
struct Number {
  std::vector<Codes> shares;
  int end = kEndZero;
  std::uint64_t value = 0;  // exact for kanji numerals; only small values matter
  std::uint64_t group = 0;  // the group below the last large unit
  std::uint64_t pending_value = 0;
  bool pending = false;         // the last element is a digit a unit may multiply
  bool pending_single = false;  // ... and it is one digit 1-9 (a run of digits is not)
  bool digits = false;          // written with digits somewhere
  bool positional = false;      // kanji digits in a row: 二〇一八
  bool needs_counter = false;   // 何, 元 and a lone 〇 are numbers only before a counter
  bool question = false;        // 何: no value, so none of the forms of small numbers
  bool closed = false;          // nothing more may follow (零, 元)
  int small_level = 4;  // the last small unit of the current group (十 1 ... 千 3); 4 none
  int large_level = 4;  // the last large unit (万 1 ... 兆 3); 4 none
  bool group_empty = true;

  std::uint64_t total() const { return value + group + (pending ? pending_value : 0); }
};

// The spoken form of the number's last element, when the characters carry none (digits).
Codes spoken_end(int end, const Element& next) {
  switch (end) {
    case 4:
      return next.four.codes();
    case 7:
      return next.seven.codes();
    case 9:
      return next.nine.codes();
    default:
      break;
  }
  if (end < 10) return kDigitReadings[static_cast<std::size_t>(end)].codes();
  return kUnitSpoken[static_cast<std::size_t>(end - kEndTen)].codes();
}

// The element `next` meets the number: 四 七 九 take the form it asks for, the number's last
// kana geminates where it should, and the readings of `next` are returned, changed.
std::array<Codes, 2> meet(Number& n, const Element& next, bool multiplier) {
  Codes* last = n.shares.empty() || n.shares.back().empty() ? nullptr : &n.shares.back();
  if (last != nullptr && multiplier && (n.end == 4 || n.end == 7 || n.end == 9)) {
    *last = spoken_end(n.end, next);
  }
  const Codes spoken = last != nullptr ? *last : spoken_end(n.end, next);
  const bool ends_in_n = !spoken.empty() && spoken.back() == kN;
  const bool gem = geminates(n.end, next.row);
  Change change = Change::kNone;
  if (gem) {
    if (last != nullptr && last->size() >= 2) last->back() = kSmallTsu;
    if (next.row == Row::kH || next.row == Row::kW) change = Change::kSemivoiced;
  } else {
    switch (next.after_n) {
      case AfterN::kNone:
        break;
      case AfterN::kVoicedAfter3:
        if (n.end == 3 || n.end == kEndNan) change = Change::kVoiced;
        break;
      case AfterN::kVoicedAfterN:
        if (n.end == 3 || n.end == kEndNan || n.end == kEndThousand || n.end == kEndMan) {
          change = Change::kVoiced;
        }
        break;
      case AfterN::kSemivoicedAfterN:
        if (ends_in_n) change = Change::kSemivoiced;
        break;
    }
  }
  std::array<Codes, 2> out = {next.reading[0].codes(), next.reading[1].codes()};
  // The change falls on the counter's first kana: on its first character, or on the second
  // where the first is a kana of its own (か月 げつ is not changed: k-row counters only
  // geminate the number).
  Codes& first = out[0].empty() ? out[1] : out[0];
  if (!first.empty()) first.front() = changed(first.front(), change);
  return out;
}

// A run of digits at text[at]: its characters, with "," between groups of three and one
// decimal point. Sets the number's end as spoken: after a decimal point the last digit, else
// the place of the last non-zero digit (20 ends in 十, 1000 in 千, 30000 in 万).
std::size_t read_digits(std::span<const Code> text, std::size_t at, Number& n) {
  const std::size_t begin = at;
  std::vector<int> places;  // the digits before the point
  int decimal_last = -1;
  std::uint64_t value = 0;
  bool single = true;
  while (at < text.size() && digit_value(text[at]) >= 0) {
    places.push_back(digit_value(text[at]));
    ++at;
  }
  // "1,000": commas after a first group of one to three digits, between groups of three.
  if (!places.empty() && places.size() <= 3) {
    while (at + 3 < text.size() && is_comma(text[at]) && digit_value(text[at + 1]) >= 0 &&
           digit_value(text[at + 2]) >= 0 && digit_value(text[at + 3]) >= 0 &&
           !(at + 4 < text.size() && digit_value(text[at + 4]) >= 0)) {
      for (std::size_t k = 1; k <= 3; ++k) places.push_back(digit_value(text[at + k]));
      at += 4;
    }
  }
  if (at + 1 < text.size() && is_point(text[at]) && digit_value(text[at + 1]) >= 0) {
    ++at;
    while (at < text.size() && digit_value(text[at]) >= 0) {
      decimal_last = digit_value(text[at]);
      ++at;
    }
    single = false;
  }
  for (const int d : places)
    value = value < 100000000000000000u ? value * 10 + static_cast<std::uint64_t>(d) : value;
  if (places.size() != 1) single = false;
  if (decimal_last >= 0) {
    n.end = decimal_last;
  } else {
    n.end = kEndZero;
    for (std::size_t p = 0; p < places.size(); ++p) {
      if (places[places.size() - 1 - p] == 0) continue;
      if (p == 0)
        n.end = places.back();
      else if (p < 4)
        n.end = kEndTen + static_cast<int>(p) - 1;
      else if (p < 16)
        n.end = kEndMan + static_cast<int>(p / 4) - 1;
      else
        n.end = kEndKei;
      break;
    }
  }
  for (std::size_t k = begin; k < at; ++k) n.shares.emplace_back();
  n.pending = true;
  n.pending_value = value;
  n.pending_single = single && value >= 1;
  n.digits = true;
  n.group_empty = false;
  return at - begin;
}

// Reads the numerals of a number from text[at] into `n`; returns where they end.
std::size_t read_numerals(std::span<const Code> text, std::size_t at, Number& n) {
  const std::size_t begin = at;
  while (at < text.size() && !n.closed) {
    const Code c = text[at];
    const bool first = at == begin;
    const int d = kanji_digit(c);
    const int small = unit_index(kSmallUnits, c);
    const int large = unit_index(kLargeUnits, c);
    if (digit_value(c) >= 0) {
      // Digits start a number, or follow a large unit of a number written in digits (1万2000).
      if (!first && !(n.digits && !n.pending && n.small_level == 4 && n.large_level < 4)) break;
      at += read_digits(text, at, n);
      continue;
    }
    if (d > 0 || c == kZeroMark) {
      if (n.digits) break;
      const int v = d > 0 ? d : 0;
      const bool after_digit = n.pending && !n.shares.empty();
      if (after_digit || n.positional) {
        // Kanji digits in a row are read one by one, as a code or a year is written.
        if (!n.positional && n.shares.size() != 1) break;
        n.positional = true;
      } else if (!first && c == kZeroMark) {
        break;
      }
      n.shares.push_back(d > 0 ? kDigitReadings[static_cast<std::size_t>(d)].codes()
                               : "ぜろ"_k.codes());
      n.end = v;
      if (n.positional) {
        n.pending_value = n.pending_value < 100000000000000000u
                              ? n.pending_value * 10 + static_cast<std::uint64_t>(v)
                              : n.pending_value;
      } else {
        n.pending_value = static_cast<std::uint64_t>(v);
      }
      n.pending = true;
      n.pending_single = !n.positional && v >= 1;
      n.group_empty = false;
      n.needs_counter = c == kZeroMark && !n.positional;
      ++at;
      continue;
    }
    if (c == kZeroKanji) {
      if (!first) break;
      n.shares.push_back("れい"_k.codes());
      n.end = kEndZero;
      n.closed = true;
      ++at;
      continue;
    }
    if (small >= 0) {
      const int level = small + 1;
      if (n.positional || level >= n.small_level) break;
      if (n.pending && !n.pending_single && n.end != kEndNan) break;  // 12百 is no number
      const Element& unit = kSmallUnits[static_cast<std::size_t>(small)];
      const std::uint64_t mult = n.pending && n.end != kEndNan ? n.pending_value : 1;
      std::array<Codes, 2> r =
          n.pending ? meet(n, unit, true) : std::array<Codes, 2>{unit.reading[0].codes(), {}};
      n.shares.push_back(std::move(r[0]));
      std::uint64_t place = 1;
      for (int k = 0; k < level; ++k) place *= 10;
      n.group += mult * place;
      n.pending = false;
      n.small_level = level;
      n.group_empty = false;
      n.end = kEndTen + small;
      n.needs_counter = false;
      ++at;
      continue;
    }
    if (large >= 0) {
      const int level = large + 1;
      if (n.positional || n.group_empty || level >= n.large_level) break;
      const Element& unit = kLargeUnits[static_cast<std::size_t>(large)];
      std::array<Codes, 2> r = meet(n, unit, n.pending);
      n.shares.push_back(std::move(r[0]));
      std::uint64_t place = 1;
      for (int k = 0; k < 4 * level; ++k) place *= 10;
      const std::uint64_t g = n.group + (n.pending ? n.pending_value : 0);
      n.value += (g == 0 ? 1 : g) * place;
      n.group = 0;
      n.pending = false;
      n.pending_value = 0;
      n.small_level = 4;
      n.large_level = level;
      n.group_empty = true;
      n.end = kEndMan + large;
      n.needs_counter = false;
      ++at;
      continue;
    }
    break;
  }
  return at - begin;
}

const Element* counter_at(std::span<const Code> text, std::size_t at) {
  // 月 and 日 before 曜 start the name of a weekday (第2月曜日 げつようび), which no number
  // counts.
  constexpr Code kWeekday = 0x976A;  // 曜
  if (at + 1 < text.size() && text[at + 1] == kWeekday) return nullptr;
  const Element* best = nullptr;
  for (const Element& e : kCounters) {
    if (at + e.length > text.size()) continue;
    bool match = true;
    for (std::size_t k = 0; k < e.length; ++k) match = match && text[at + k] == e.surface[k];
    if (match && (best == nullptr || e.length > best->length)) best = &e;
  }
  return best;
}

const SuffixEntry* suffix_at(std::span<const Code> text, std::size_t at, std::uint16_t allowed) {
  if (at >= text.size()) return nullptr;
  for (const SuffixEntry& s : kSuffixes) {
    if (s.code != text[at] || (allowed & s.bit) == 0) continue;
    if (s.kana != 0 && (at + 1 >= text.size() || text[at + 1] != s.kana)) continue;
    // 前 and 後 before a kanji start a word of their own (前半, 後期), as do 表 and 裏 (表示);
    // not before a numeral, which starts the next count (九回裏二死 うら).
    const bool starts_word =
        at + 1 < text.size() && text[at + 1] >= 0x889F && kanji_digit(text[at + 1]) < 0;
    if ((s.bit & (kAgo | kInning)) && starts_word) return nullptr;
    return &s;
  }
  return nullptr;
}

// Which of a number's shares are ON readings: the Sino-Japanese numerals and units are (いち,
// じゅう, ひゃく; ぜろ, a loanword, is written in katakana too); よん よ なな and 何 なん are
// KUN readings.
std::vector<bool> number_on(const std::vector<Codes>& shares, std::size_t numerals) {
  std::vector<bool> on(shares.size(), false);
  for (std::size_t k = 0; k < numerals && k < shares.size(); ++k) {
    const Codes& s = shares[k];
    on[k] = !s.empty() && s != "よん"_k.codes() && s != "よ"_k.codes() && s != "なな"_k.codes() &&
            s != "なん"_k.codes();
  }
  return on;
}

// A reading made of the readings of elements (に せん はち), to be cut into shares.
struct Spoken {
  Codes kana;
  std::vector<bool> between;  // per place in `kana`: it falls between two elements
  std::vector<bool> on;       // per kana: its element's reading is an ON reading
  void add(const Codes& element, bool element_on) {
    if (between.empty()) between.push_back(true);
    kana.insert(kana.end(), element.begin(), element.end());
    on.resize(kana.size(), element_on);
    between.resize(kana.size() + 1, false);
    between.back() = true;
  }
};

// The spoken reading cut into `parts` shares of one to four kana (what a record holds): as few
// cuts inside an element as can be, then as even as can be, longer at the front; and where
// `whole_sounds` none starting with a kana that leans back. None when it does not fit.
std::optional<std::vector<Codes>> even_shares(const Spoken& spoken, std::size_t parts,
                                              bool whole_sounds) {
  constexpr std::size_t kMost = 4, kInside = 1000;
  const Codes& reading = spoken.kana;
  const std::size_t n = reading.size();
  if (parts == 0 || n < parts || n > kMost * parts) return std::nullopt;
  // best[p][i]: the least cost of cutting reading[0, i) into p shares.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::vector<std::size_t>> best(parts + 1, std::vector<std::size_t>(n + 1, kNone));
  std::vector<std::vector<std::size_t>> from(parts + 1, std::vector<std::size_t>(n + 1, 0));
  best[0][0] = 0;
  for (std::size_t p = 1; p <= parts; ++p) {
    for (std::size_t i = 1; i <= n; ++i) {
      if (whole_sounds && i < n && dict::is_glide(reading[i])) continue;
      const std::size_t cut = spoken.between[i] ? 0 : kInside;
      // The shortest last share first: on a tie the longer shares stay at the front.
      for (std::size_t len = 1; len <= kMost && len <= i; ++len) {
        const std::size_t j = i - len;
        if (best[p - 1][j] == kNone) continue;
        const std::size_t cost = best[p - 1][j] + cut + len * len;
        if (cost < best[p][i]) {
          best[p][i] = cost;
          from[p][i] = j;
        }
      }
    }
  }
  if (best[parts][n] == kNone) return std::nullopt;
  std::vector<Codes> out(parts);
  for (std::size_t p = parts, i = n; p > 0; --p) {
    const std::size_t j = from[p][i];
    out[p - 1].assign(reading.begin() + static_cast<long>(j),
                      reading.begin() + static_cast<long>(i));
    i = j;
  }
  return out;
}

// The kanji numerals that write `value` with their units: 2008 二千八, 30 三十, 10000 一万.
Codes with_units(std::uint64_t value) {
  Codes out;
  const auto group = [&](std::uint64_t g, bool one_before_thousand) {
    for (int level = 3; level >= 0; --level) {
      std::uint64_t place = 1;
      for (int k = 0; k < level; ++k) place *= 10;
      const std::uint64_t d = (g / place) % 10;
      if (d == 0) continue;
      // 千 alone is a thousand, but 一千万 says the one before a large unit.
      if (d > 1 || level == 0 || (level == 3 && one_before_thousand))
        out.push_back(kKanjiDigits[d - 1]);
      if (level > 0) out.push_back(kSmallUnits[static_cast<std::size_t>(level - 1)].surface[0]);
    }
  };
  std::uint64_t large = 1000000000000;  // 兆
  for (int level = 3; level >= 1; --level, large /= 10000) {
    const std::uint64_t g = (value / large) % 10000;
    if (g == 0) continue;
    group(g, true);
    out.push_back(kLargeUnits[static_cast<std::size_t>(level - 1)].surface[0]);
  }
  group(value % 10000, false);
  return out;
}

// Kanji digits in a row before a counter (二〇〇八年, 三〇人) are a count or a year written as
// digits are: said as that number with its units, the way the same digits would be read
// (にせんはちねん, さんじゅうにん), and shared out evenly over the numerals. Where the number's
// reading is too long for its numerals' records, the counter's records take part of it.
std::optional<NumberReading> read_positional(std::span<const Code> text, std::size_t start,
                                             std::size_t length, std::uint64_t value) {
  Codes said = with_units(value);
  const std::size_t numerals = said.size();
  said.insert(said.end(), text.begin() + static_cast<long>(start + length), text.end());
  std::optional<NumberReading> r = read_number(said, 0);
  if (!r || r->counter == 0 || r->length != numerals + r->counter) return std::nullopt;
  Spoken spoken;
  for (std::size_t k = 0; k < numerals; ++k) spoken.add(r->shares[k], r->on[k]);
  NumberReading out;
  out.counter = r->counter;
  out.ordinal = r->ordinal;
  out.length = length + r->counter;
  // A share is written as ON or KUN as the element its first kana comes from.
  const auto mark = [&](const std::vector<Codes>& shares) {
    out.on.clear();
    for (std::size_t k = 0, at = 0; k < shares.size(); at += shares[k].size(), ++k) {
      out.on.push_back(spoken.on[at]);
    }
  };
  // The word's records print its reading joined, so a cut inside a sound (ひ|ゃく) shows only
  // record by record: better that than no room.
  const auto cut = [&](std::size_t parts) {
    auto shares = even_shares(spoken, parts, true);
    return shares ? shares : even_shares(spoken, parts, false);
  };
  // The counter keeps its own reading where the numerals have room for theirs.
  if (auto shares = cut(length)) {
    mark(*shares);
    out.on.insert(out.on.end(), r->on.begin() + static_cast<long>(numerals), r->on.end());
    out.shares = std::move(*shares);
    out.shares.insert(out.shares.end(), r->shares.begin() + static_cast<long>(numerals),
                      r->shares.end());
    return out;
  }
  // Too long for the numerals alone (一九九九年: eighteen kana over four records): the
  // whole count's reading goes over all of its records.
  for (std::size_t k = numerals; k < r->shares.size(); ++k) {
    if (r->shares[k].empty()) return std::nullopt;
    spoken.add(r->shares[k], r->on[k]);
  }
  auto shares = cut(out.length);
  if (!shares) return std::nullopt;
  mark(*shares);
  out.shares = std::move(*shares);
  return out;
}

// The row of a kana, for the counters the dictionary gives: the plain kana of か, さ, た and は,
// which the voicing table lists in that order, five a row (a voiced first kana changes after
// no number: 一段 いちだん, 三膳 さんぜん).
Row row_of(Code kana) {
  constexpr std::array<Row, 4> kRows = {Row::kK, Row::kS, Row::kT, Row::kH};
  static_assert(std::size(dict::kVoicing) == 5 * kRows.size());
  for (std::size_t k = 0; k < std::size(dict::kVoicing); ++k) {
    if (dict::kVoicing[k].plain == kana) return kRows[k / 5];
  }
  return Row::kOther;
}

// A counter of the dictionary's as an element: it geminates the number as its row does, and a
// は-row counter turns p after ん as most do (三品 さんぴん, 三服 さんぷく).
std::optional<Element> dictionary_element(const DictionaryCounter& c) {
  Element e;
  if (c.reading.empty() || c.reading.size() > e.reading[0].code.size()) return std::nullopt;
  e.surface = {c.code};
  std::copy(c.reading.begin(), c.reading.end(), e.reading[0].code.begin());
  e.reading[0].size = static_cast<std::uint8_t>(c.reading.size());
  e.row = row_of(c.reading.front());
  if (e.row == Row::kH) e.after_n = AfterN::kSemivoicedAfterN;
  e.suffixes = kMe;
  return e;
}

std::optional<NumberReading> read_number_with(std::span<const Code> text, std::size_t start,
                                              const DictionaryCounter* extra) {
  if (start >= text.size()) return std::nullopt;
  Number n;
  std::size_t at = start;
  if (text[start] == kGen) {
    // 元 is a number only in 元年, the first year of an era.
    if (start + 1 >= text.size() || text[start + 1] != kYear) return std::nullopt;
    n.shares.push_back("がん"_k.codes());
    n.end = kEndKei;  // nothing changes after it
    n.closed = true;
    n.needs_counter = true;
    ++at;
  } else if (text[start] == kNani) {
    // 何 counts only before a unit or a counter: 何本 なんぼん, 何百 なんびゃく.
    n.shares.push_back("なん"_k.codes());
    n.end = kEndNan;
    n.question = true;
    n.pending = true;
    n.group_empty = false;
    n.needs_counter = true;
    ++at;
    if (at < text.size() &&
        (unit_index(kSmallUnits, text[at]) >= 0 || unit_index(kLargeUnits, text[at]) >= 0)) {
      at += read_numerals(text, at, n);
    }
  } else {
    at += read_numerals(text, at, n);
  }
  if (n.shares.empty()) return std::nullopt;
  NumberReading out;
  const std::size_t number_length = at - start;
  const Element* counter = counter_at(text, at);
  std::optional<Element> given;
  if (counter == nullptr && extra != nullptr && at < text.size() && text[at] == extra->code) {
    given = dictionary_element(*extra);
    if (given) counter = &*given;
  }
  const std::uint64_t value = n.total();
  // Two numerals in a row, the second one more than the first, are a range, not a number of
  // places (二三日 にさんにち, two or three days; 四五人 しごにん; 五六本 ごろっぽん): each is read
  // as a numeral, a range's first four and seven as し and しち, the counter meets the second,
  // and no count of them has a form of its own. But a month so written is one by its places
  // (一二月 December), as is a date's day after its month or year (二〇二三年一二月二三日).
  const int first = kanji_digit(text[start]);
  const bool in_date = start >= 1 && (text[start - 1] == kMonth || text[start - 1] == kYear);
  const bool range = n.positional && number_length == 2 && first >= 1 &&
                     kanji_digit(text[start + 1]) == first + 1 && !in_date &&
                     !(counter != nullptr && counter->surface[0] == kMonth);
  if (range && first == 4) n.shares[0] = "し"_k.codes();
  if (range && first == 7) n.shares[0] = "しち"_k.codes();
  // So is a numeral after the one before it and a comma or a middle dot (二、三日 にさんにち, 一、
  // 二人 いちににん, 四・五本): the count ends a range, and takes no form of a count of its own.
  const bool range_end = number_length == 1 && first >= 2 && start >= 2 &&
                         (text[start - 1] == kComma || text[start - 1] == kDot) &&
                         kanji_digit(text[start - 2]) == first - 1;
  const bool kanji = !n.digits && !n.positional && !n.question && text[start] != kGen && !range_end;
  if (n.positional && !range && counter != nullptr && kanji_digit(text[start]) > 0 &&
      value < 10000000000000000u) {
    if (auto said = read_positional(text, start, number_length, value)) {
      said->places = true;
      return said;
    }
  }
  if (counter != nullptr && counter->special == Special::kNative) {
    // 一つ .. 九つ: a single numeral.
    const bool one_numeral = number_length == 1 && value >= 1 && value <= 9;
    if (!one_numeral || n.question) counter = nullptr;
  }
  if (counter == nullptr && n.needs_counter) return std::nullopt;
  if (counter != nullptr) {
    const std::size_t after = at + counter->length;
    // 分 right after a count of 割 is a tenth of it, ぶ, which no number changes and which takes
    // no suffix of the minutes: 九割九分 くぶ, 三割二分 にぶ (九割九分間違いない is no span of
    // minutes).
    constexpr Code kTenth = 0x8A84, kMinute = 0x95AA;  // 割 分
    const bool minutes = counter->length == 1 && counter->surface[0] == kMinute;
    const bool tenth = minutes && start >= 1 && text[start - 1] == kTenth;
    const SuffixEntry* suffix = tenth ? nullptr : suffix_at(text, after, counter->suffixes);
    const bool single = number_length == 1;
    std::array<Codes, 2> r;
    bool done = false;
    std::size_t special_from = number_length - 1;  // the numerals a special form replaced
    if (kanji) {
      switch (counter->special) {
        case Special::kDays: {
          // A count of days goes on with a suffix (一日目) or with the number of things done
          // in it (一日三回): a date does neither.
          // In running text 一日 is the first only of a month named before it (四月一日,
          // 来月の一日); elsewhere it is a day (一日も休まず). Standing alone it is a date.
          // (付 after it dates a paper: 一日付で ついたちづけ.)
          constexpr Code kNo = 0x82CC;  // の
          const bool dated = suffix != nullptr && suffix->bit == kDated;
          const bool date =
              (start >= 1 && text[start - 1] == kMonth) ||
              (start >= 2 && text[start - 1] == kNo && text[start - 2] == kMonth) ||
              (start == 0 && after == text.size()) || dated;
          const bool counted =
              value == 1 && ((suffix != nullptr && !dated) || !date ||
                             (after < text.size() && (digit_value(text[after]) >= 0 ||
                                                      kanji_digit(text[after]) >= 0)));
          if (single && value >= 1 && value <= 10 && !counted) {
            // 一日 ついたち is the first of the month; a day counted is 一日 いちにち (一日目).
            n.shares.back() = kDays[value - 1][0].codes();
            r = {kDays[value - 1][1].codes(), {}};
            done = true;
          } else if (value == 20 && number_length == 2 && text[start] == kTwo) {
            n.shares = {"は"_k.codes(), "つ"_k.codes()};
            special_from = 0;
            r = {"か"_k.codes(), {}};
            done = true;
          } else if (value > 10 && value % 10 == 4 && text[at - 1] == kFour) {
            n.shares.back() = "よっ"_k.codes();
            r = {"か"_k.codes(), {}};
            done = true;
          }
          break;
        }
        case Special::kPeople:
          if (single && (value == 1 || value == 2)) {
            n.shares.back() = (value == 1 ? "ひと"_k : "ふた"_k).codes();
            r = {"り"_k.codes(), {}};
            done = true;
          }
          break;
        case Special::kNative:
          n.shares.back() = kNativeNumbers[value - 1].codes();
          r = {Codes{}, {}};
          done = true;
          break;
        case Special::kAge:
          if (value == 20 && number_length == 2 && text[start] == kTwo) {
            n.shares = {"は"_k.codes(), "た"_k.codes()};
            special_from = 0;
            r = {"ち"_k.codes(), {}};
            done = true;
          }
          break;
        case Special::kNone:
          break;
      }
    }
    // 分 before の and a number is a fraction's denominator, which no number changes: 3分の1
    // さんぶんのいち, 100 分の 1 ひゃくぶん (not ぷん, the minutes).
    constexpr Code kNo = 0x82CC;
    const auto number_at = [&](std::size_t i) {
      return i < text.size() && (digit_value(text[i]) >= 0 || kanji_digit(text[i]) >= 0);
    };
    const bool fraction = minutes && after < text.size() && text[after] == kNo &&
                          (number_at(after + 1) ||
                           (after + 1 < text.size() && text[after + 1] == ' ' && number_at(after + 2)));
    if (!done) {
      if (counter->special == Special::kNative)
        r = {Codes{}, {}};
      else if (fraction)
        r = {"ぶん"_k.codes(), {}};
      else if (tenth)
        r = meet(n, kBu, true);
      else
        r = meet(n, *counter, true);
    }
    for (std::size_t k = 0; k < counter->length; ++k) n.shares.push_back(std::move(r[k]));
    out.counter = counter->length;
    out.tenth = tenth;
    out.ordinal = counter->ordinal;
    out.on = number_on(n.shares, number_length);
    if (done) std::fill(out.on.begin() + static_cast<long>(special_from), out.on.end(), false);
    for (std::size_t k = number_length; k < n.shares.size(); ++k) {
      out.on[k] = !done && !counter->kun && !n.shares[k].empty();
    }
    if (suffix != nullptr) {
      n.shares.push_back(suffix->reading.codes());
      out.on.push_back(!suffix->kun);
      ++out.counter;
      std::size_t next = after + 1;
      if (suffix->kana != 0) {  // the kana keeps itself, as the つ of 一つ does
        n.shares.emplace_back();
        out.on.push_back(false);
        ++out.counter;
        ++next;
      }
      // A half after a duration: 二時間半.
      const SuffixEntry* half =
          suffix->bit == kKan ? suffix_at(text, next, counter->suffixes & kHan) : nullptr;
      if (half != nullptr) {
        n.shares.push_back(half->reading.codes());
        out.on.push_back(true);
        ++out.counter;
        ++next;
      }
      // And before now or after it: 二時間前, 一年半後.
      const SuffixEntry* ago = (suffix->bit & (kKan | kHan))
                                   ? suffix_at(text, next, counter->suffixes & kAgo)
                                   : nullptr;
      if (ago != nullptr) {
        n.shares.push_back(ago->reading.codes());
        out.on.push_back(!ago->kun);
        ++out.counter;
      }
    }
  } else {
    out.on = number_on(n.shares, number_length);
  }
  out.code = n.positional && out.counter == 0;
  out.range = (range || range_end) && out.counter != 0;
  out.length = n.shares.size();
  out.shares = std::move(n.shares);
  return out;
}

}  // namespace

std::optional<NumberReading> read_number(std::span<const Code> text, std::size_t start) {
  return read_number_with(text, start, nullptr);
}

std::optional<NumberReading> read_number(std::span<const Code> text, std::size_t start,
                                         const DictionaryCounter& extra) {
  return read_number_with(text, start, &extra);
}

bool range_begins(std::span<const Code> before) {
  if (before.size() < 2 || before.back() != kComma) return false;
  const int d = kanji_digit(before[before.size() - 2]);
  return d >= 1 && d <= 8;
}

std::size_t kana_counter(std::span<const Code> digits, std::span<const Code> kana,
                         NumberReading* counted) {
  std::size_t best = 0;
  Codes text;
  // How many kana the counter (with its suffix) of `text` is said in after the digits, when
  // `kana` starts with exactly those; the longest so far is kept in `counted`.
  const auto spelt = [&]() -> std::size_t {
    auto n = read_number(text, 0);
    if (!n || n->counter == 0 || n->length != text.size()) return 0;
    Codes said;
    for (std::size_t k = digits.size(); k < n->shares.size(); ++k) {
      said.insert(said.end(), n->shares[k].begin(), n->shares[k].end());
    }
    const bool starts = !said.empty() && said.size() <= kana.size() &&
                        std::equal(said.begin(), said.end(), kana.begin());
    if (!starts) return 0;
    if (counted != nullptr && said.size() > best) *counted = std::move(*n);
    return said.size();
  };
  if (kana.empty()) return 0;
  // A counter's first kana changes only its voicing after a number (本 ほん, ぽん, ぼん), but
  // for わ, which turns ば or ぱ (羽): only counters whose first kana may be the text's are
  // read out.
  const auto plain = [](Code c) -> Code {
    const Code u = dict::unvoiced(c);
    return u != 0 ? u : c;
  };
  const Code first = plain(kana[0]);
  for (const Element& e : kCounters) {
    // (The counters spelt with a kana first, つ and か月, are read as they are written.)
    if (e.length != 1 || e.special == Special::kNative || e.reading[0].size == 0) continue;
    const Code own = plain(e.reading[0].code[0]);
    if (own != first && !(own == kWa && first == plain(kBa))) continue;
    text.assign(digits.begin(), digits.end());
    text.push_back(e.surface[0]);
    best = std::max(best, spelt());
    for (const SuffixEntry& suffix : kSuffixes) {
      if ((e.suffixes & suffix.bit) == 0) continue;
      text.resize(digits.size() + 1);
      text.push_back(suffix.code);
      if (suffix.kana != 0) text.push_back(suffix.kana);
      best = std::max(best, spelt());
    }
  }
  return best;
}

}  // namespace words
