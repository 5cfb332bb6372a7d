// mkworddic's word-level choices on small fixtures: the forms of each conjugation class with
// their shares, readings that do not split over their kanji, EDICT's tags as classes and
// flags, names only where EDICT lacks the surface, skkdic's ranks, segment.tbl's words.
#include "dict/mkworddic.h"
#include "dict/euc.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <set>
#include <optional>
#include <string>

namespace dict::worddic {
namespace {

using formats::WordClass;
using formats::WordForm;

// The tests are written in UTF-8 and turned into Shift-JIS codes as the builders see them
// (or into EUC-JP, as the sources come).
std::string from_utf8(std::string_view utf8, const char* code) {
  iconv_t cd = iconv_open(code, "UTF-8");
  std::string out(utf8.size() * 2 + 8, '\0');
  char* src = const_cast<char*>(utf8.data());
  std::size_t left = utf8.size(), room = out.size();
  char* dst = out.data();
  const std::size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  EXPECT_NE(r, static_cast<std::size_t>(-1)) << utf8;
  out.resize(out.size() - room);
  return out;
}
std::string to_sjis(std::string_view utf8) { return from_utf8(utf8, "SHIFT_JIS"); }
std::string to_euc(std::string_view utf8) { return from_utf8(utf8, "EUC-JP"); }
Codes sj(std::string_view utf8) { return decode(to_sjis(utf8)); }

// A kanji with its readings: ON readings in katakana, KUN in hiragana, blank-separated.
void add_kanji(KanjiTable& t, std::string_view kanji, std::string_view readings) {
  // operator[] makes the entry when the kanji is new and finds it otherwise, so a second call for
  // the same kanji adds readings to it. Only the first character of `kanji` counts.
  KanjiReadings& k = t[sj(kanji)[0]];
  std::string_view rest = readings;
  while (!rest.empty()) {
    // Exactly one blank must part the readings: a leading or doubled blank would make r empty, and
    // r[0] below needs a first kana. For the last reading find gives npos, and substr then takes
    // all that is left.
    const std::size_t blank = rest.find(' ');
    const Codes r = sj(rest.substr(0, blank));
    // The script has to be looked at before to_hiragana removes it; after that the flag is the
    // only sign that the reading was ON.
    const bool on = is_katakana(r[0]);
    (on ? k.on : k.kun).push_back({to_hiragana(r), on});
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
  }
}

KanjiTable fixture_kanji() {
  KanjiTable t;
  for (auto [k, r] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"読", "ドク よ"},
           {"書", "ショ か"},
           {"泳", "エイ およ"},
           {"帰", "キ かえ"},
           {"待", "タイ ま"},
           {"買", "バイ か"},
           {"話", "ワ はな"},
           {"死", "シ し"},
           {"遊", "ユウ あそ"},
           {"行", "コウ ギョウ い ゆ おこな"},
           {"食", "ショク た く"},
           {"愛", "アイ"},
           {"来", "ライ く きた"},
           {"高", "コウ たか"},
           {"信", "シン"},
           {"今", "コン キン いま"},
           {"日", "ニチ ジツ ひ か"},
           {"大", "ダイ タイ おお"},
           {"人", "ジン ニン ひと と"},
           {"佐", "サ"},
           {"木", "ボク モク き こ"},
           {"学", "ガク まな"},
           {"校", "コウ"},
           {"部", "ブ"},
           {"屋", "オク や"},
           {"良", "リョウ よ"},
           {"外", "ガイ ゲ そと ほか"},
           {"私", "シ わたし"},
           {"山", "サン やま"},
           {"田", "デン た"},
           {"有", "ユウ ウ あ"},
           {"説", "セツ と"},
           {"明", "メイ あ あか"}}) {
    add_kanji(t, k, r);
  }
  return t;
}

// A line that does not parse fails the test with its text, and the empty EdictLine lets the
// remaining checks run without reading an empty optional.
EdictLine line(std::string_view utf8) {
  const std::optional<EdictLine> e = parse_edict_line(to_sjis(utf8));
  EXPECT_TRUE(e) << utf8;
  return e.value_or(EdictLine{});
}

// An entry as the tests write it: surface, reading, form, shares joined by "|", "*" on ON.
struct Seen {
  std::string text;
  bool operator==(const Seen&) const = default;
};
std::string utf8_of(const Codes& c) {
  std::string sjis;
  for (std::uint16_t x : c) put_code(sjis, x);
  iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
  std::string out(sjis.size() * 3 + 8, '\0');
  char* src = sjis.data();
  std::size_t left = sjis.size(), room = out.size();
  char* dst = out.data();
  iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}
std::string shown(const formats::WordSpec& w) {
  static constexpr const char* kForms[] = {"base",       "irrealis", "continuative", "conditional",
                                           "volitional", "sound",    "stem"};
  std::string s = utf8_of(w.surface) + " " + kForms[static_cast<int>(w.form)] + " ";
  std::size_t at = 0;
  for (std::size_t i = 0; i < w.shares.size(); ++i) {
    const std::size_t n = w.shares[i] & formats::kShareLength;
    if (i) s += "|";
    s += utf8_of(Codes(w.reading.begin() + static_cast<long>(at),
                       w.reading.begin() + static_cast<long>(std::min(at + n, w.reading.size()))));
    if (w.shares[i] & formats::kOnShare) s += "*";
    at += n;
  }
  return s;
}
std::vector<std::string> entries_of(const std::vector<std::string_view>& lines, WordClass only) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  for (std::string_view l : lines) b.add_word(line(l));
  std::vector<std::string> out;
  for (const formats::WordSpec& w : b.words())  // (the spellings for text in kana aside)
    if (w.word_class == only && !(w.tags & formats::kKanaText)) out.push_back(shown(w));
  return out;
}

TEST(Inflect, GivesEachConjugationClassItsForms) {
  struct Case {
    const char* name;
    std::string_view edict;
    std::vector<std::string> forms;
  };
  const Case cases[] = {
      {"v5m",
       "読む [よむ] /(v5m,vt) to read/(P)/",
       {"読む base よ|む", "読ま irrealis よ|ま", "読み continuative よ|み",
        "読め conditional よ|め", "読もう volitional よ|も|う", "読ん sound よ|ん",
        "読める base よ|め|る", "読め stem よ|め"}},
      {"v5k sounds い",
       "書く [かく] /(v5k) to write/",
       {"書く base か|く", "書か irrealis か|か", "書き continuative か|き",
        "書け conditional か|け", "書こう volitional か|こ|う", "書い sound か|い",
        "書ける base か|け|る", "書け stem か|け"}},
      {"v5g",
       "泳ぐ [およぐ] /(v5g) to swim/",
       {"泳ぐ base およ|ぐ", "泳が irrealis およ|が", "泳ぎ continuative およ|ぎ",
        "泳げ conditional およ|げ", "泳ごう volitional およ|ご|う", "泳い sound およ|い",
        "泳げる base およ|げ|る", "泳げ stem およ|げ"}},
      {"v5s has no sound change",
       "話す [はなす] /(v5s) to speak/",
       {"話す base はな|す", "話さ irrealis はな|さ", "話し continuative はな|し",
        "話せ conditional はな|せ", "話そう volitional はな|そ|う",
        "話せる base はな|せ|る", "話せ stem はな|せ"}},
      {"v5t",
       "待つ [まつ] /(v5t) to wait/",
       {"待つ base ま|つ", "待た irrealis ま|た", "待ち continuative ま|ち",
        "待て conditional ま|て", "待とう volitional ま|と|う", "待っ sound ま|っ",
        "待てる base ま|て|る", "待て stem ま|て"}},
      {"v5n",
       "死ぬ [しぬ] /(v5n) to die/",
       {"死ぬ base し|ぬ", "死な irrealis し|な", "死に continuative し|に",
        "死ね conditional し|ね", "死のう volitional し|の|う", "死ん sound し|ん",
        "死ねる base し|ね|る", "死ね stem し|ね"}},
      {"v5b",
       "遊ぶ [あそぶ] /(v5b) to play/",
       {"遊ぶ base あそ|ぶ", "遊ば irrealis あそ|ば", "遊び continuative あそ|び",
        "遊べ conditional あそ|べ", "遊ぼう volitional あそ|ぼ|う", "遊ん sound あそ|ん",
        "遊べる base あそ|べ|る", "遊べ stem あそ|べ"}},
      {"v5r",
       "帰る [かえる] /(v5r) to return/",
       {"帰る base かえ|る", "帰ら irrealis かえ|ら", "帰り continuative かえ|り",
        "帰れ conditional かえ|れ", "帰ろう volitional かえ|ろ|う", "帰っ sound かえ|っ",
        "帰れる base かえ|れ|る", "帰れ stem かえ|れ"}},
      {"v5u: わ in the irrealis",
       "買う [かう] /(v5u) to buy/",
       {"買う base か|う", "買わ irrealis か|わ", "買い continuative か|い",
        "買え conditional か|え", "買おう volitional か|お|う", "買っ sound か|っ",
        "買える base か|え|る", "買え stem か|え"}},
      {"v5k-s: 行っ",
       "行く [いく] /(v5k-s) to go/",
       {"行く base い|く", "行か irrealis い|か", "行き continuative い|き",
        "行け conditional い|け", "行こう volitional い|こ|う", "行っ sound い|っ",
        "行ける base い|け|る", "行け stem い|け"}},
      {"v5r-i: no irrealis",
       "有る [ある] /(v5r-i) to be/",
       {"有る base あ|る", "有り continuative あ|り", "有れ conditional あ|れ",
        "有ろう volitional あ|ろ|う", "有っ sound あ|っ"}},
      {"v5aru: い beside り",
       "なさる /(v5aru) to do/",
       {"なさる base な|さ|る", "なさら irrealis な|さ|ら", "なさり continuative な|さ|り",
        "なさい continuative な|さ|い", "なされ conditional な|さ|れ",
        "なさろう volitional な|さ|ろ|う", "なさっ sound な|さ|っ"}},
      {"v1",
       "食べる [たべる] /(v1,vt) to eat/(P)/",
       {"食べる base た|べ|る", "食べ stem た|べ", "食べれ conditional た|べ|れ",
        "食べよう volitional た|べ|よ|う", "食べろ volitional た|べ|ろ"}},
      {"vs-s",
       "愛する [あいする] /(vs-s) to love/",
       {"愛する base あい*|す|る", "愛さ irrealis あい*|さ", "愛し continuative あい*|し",
        "愛す base あい*|す", "愛せ conditional あい*|せ"}},
      {"vz",
       "信ずる [しんずる] /(vz) to believe/",
       {"信ずる base しん*|ず|る", "信ぜ irrealis しん*|ぜ", "信じ continuative しん*|じ",
        "信ずれ conditional しん*|ず|れ", "信じよう volitional しん*|じ|よ|う"}},
      {"vk: 来 changes its reading",
       "来る [くる] /(vk) to come/(P)/",
       {"来る base く|る", "来 irrealis こ", "来 continuative き", "来れ conditional く|れ",
        "来よう volitional こ|よ|う", "来い volitional こ|い", "くる base く|る", "こ irrealis こ",
        "き continuative き", "くれ conditional く|れ", "こよう volitional こ|よ|う",
        "こい volitional こ|い"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entries_of({c.edict}, WordClass::verb), c.forms);
  }
}

TEST(Inflect, GivesAdjectivesTheirStemsAndLeavesVerbalNounsNouns) {
  EXPECT_EQ(
      entries_of({"高い [たかい] /(adj-i) high/(P)/"}, WordClass::adjective),
      (std::vector<std::string>{"高い base たか|い", "高 stem たか", "高く continuative たか|く",
                                "高かっ sound たか|か|っ", "高けれ conditional たか|け|れ",
                                "高かろ irrealis たか|か|ろ"}));
  // a stem that ends in kana is one too, but not one of kana alone
  const auto stems = [](std::string_view edict) {
    std::vector<std::string> out;
    for (const std::string& e : entries_of({edict}, WordClass::adjective)) {
      if (e.find(" stem ") != std::string::npos) out.push_back(e);
    }
    return out;
  };
  EXPECT_EQ(stems("新しい [あたらしい] /(adj-i) new/(P)/"),
            (std::vector<std::string>{"新し stem あたら|し"}));
  EXPECT_TRUE(stems("すごい /(adj-i) amazing/(P)/").empty());
  // いい conjugates as よい
  EXPECT_EQ(entries_of({"良い [いい] /(adj-ix) good/(P)/"}, WordClass::adjective),
            (std::vector<std::string>{"良い base い|い", "良 stem よ", "良く continuative よ|く",
                                      "良かっ sound よ|か|っ", "良けれ conditional よ|け|れ",
                                      "良かろ irrealis よ|か|ろ"}));
  // a verbal noun stays one noun; する is a word of its own
  EXPECT_EQ(entries_of({"学校 [がっこう] /(n,vs) school/(P)/"}, WordClass::noun),
            (std::vector<std::string>{"学校 base がっ*|こう*"}));
  EXPECT_TRUE(entries_of({"学校 [がっこう] /(n,vs) school/(P)/"}, WordClass::verb).empty());
  // a word whose end does not fit its tag gets no forms
  EXPECT_EQ(entries_of({"高 [たか] /(adj-i) odd/"}, WordClass::adjective),
            (std::vector<std::string>{"高 base たか"}));
}

// Checks how a reading is dealt out over the characters of a word, and whether the kanji's own
// readings could explain the split. `special` is expected wherever they could not.
TEST(WordShares, SharesOutReadingsThatDoNotSplit) {
  const KanjiTable kanji = fixture_kanji();
  const ReadingLookup lookup = lookup_in(kanji);
  struct Case {
    const char* name;
    std::string_view word, kana;
    // One element for each character of the word, kana and punctuation included: its number of
    // kana, with the ON flag added where an ON reading matched.
    std::vector<std::uint8_t> shares;
    bool special;
  };
  // It must be constexpr: 2 | on is an int, and the braces below accept it as a std::uint8_t only
  // because it is a constant that fits.
  constexpr std::uint8_t on = formats::kOnShare;
  // Three kana over two kanji give 2 and 1 for 今日 きょう, but 1 and 2 for 日本 にほん, so front-loading is
  // not the whole story. In 今日・明日 きょうあした the first kanji takes 3 of the 6 kana, which leaves one
  // for each of the other three and none for the dot. In 死ぬ both シ and し fit, and the missing flag
  // shows that KUN was chosen.
  const Case cases[] = {
      {"front-loaded", "今日", "きょう", {2, 1}, true},
      {"front-loaded too", "大人", "おとな", {2, 1}, true},
      {"one kanji off its readings", "部屋", "へや", {1, 1}, true},
      {"by the kanji's readings", "学校", "がっこう", {2 | on, 2 | on}, false},
      {"々 repeats the kanji before it", "佐々木", "ささき", {1 | on, 1 | on, 1}, false},
      {"a reading KANJIDIC lacks", "日本", "にほん", {1, 2}, true},
      {"KUN before okurigana where ON reads the same", "死ぬ", "しぬ", {1, 1}, false},
      {"trailing kana keep their own", "大人しい", "おとなしい", {2, 1, 1, 1}, true},
      {"at most four kana a kanji where it can", "今日", "あいうえおか", {4, 2}, true},
      {"more than four where it must", "今", "あいうえおか", {6}, true},
      {"a kana of the word that does not match", "今日は", "きょうわ", {2, 1, 1}, true},
      {"a reading too short for its word", "今日", "き", {1, 0}, true},
      {"punctuation takes no kana", "ドス・ブイ", "どすぶい", {1, 1, 0, 1, 1}, false},
      {"not even when shared out", "今日・明日", "きょうあした", {3, 1, 0, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Readings are compared in hiragana, the script the fixture stores them in. The word keeps its
    // own script, so ド in the word has to match ど in the reading.
    const Shares s = word_shares(sj(c.word), to_hiragana(sj(c.kana)), lookup);
    EXPECT_EQ(s.share, c.shares);
    EXPECT_EQ(s.special, c.special);
  }
}

TEST(WordShares, LeaveTheReadingKanjidicLacksAsShortAsTheWordAllows) {
  // 文字 もじ: も is no reading of 文; 数 has スウ and ス. The kanji around 文 keep their whole
  // readings, and 文 the least that is left.
  KanjiTable t;
  for (auto [k, r] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"複", "フク"}, {"数", "スウ ス"}, {"文", "ブン モン ふみ"}, {"字", "ジ"}}) {
    add_kanji(t, k, r);
  }
  const Shares s = word_shares(sj("複数文字"), sj("ふくすうもじ"), lookup_in(t));
  constexpr std::uint8_t on = formats::kOnShare;
  EXPECT_EQ(s.share, (std::vector<std::uint8_t>{2 | on, 2 | on, 1, 1 | on}));
  EXPECT_TRUE(s.special);
}

TEST(Tagging, MapsEdictTagsToClassAndFlags) {
  struct Case {
    std::string_view edict;
    WordClass word_class;
    std::uint8_t flags;
    std::vector<std::string> conjugations;
  };
  using namespace formats;
  const Case cases[] = {
      {"外 [そと] /(n) outside/(P)/", WordClass::noun, kPriority, {}},
      {"私 [わたし] /(pn,adj-no) I/(P)/", WordClass::pronoun, kPriority, {}},
      {"静か [しずか] /(adj-na) quiet/(P)/", WordClass::adjectival_noun, kPriority, {}},
      {"とても /(adv) very/(P)/", WordClass::adverb, kPriority, {}},
      {"が /(prt) subject marker/", WordClass::particle, 0, {}},
      {"だ /(cop,cop-da) be/", WordClass::auxiliary, 0, {}},
      {"的 [てき] /(suf,adj-na) -like/", WordClass::suffix, 0, {}},
      {"御 [お] /(pref) honorific/", WordClass::prefix, 0, {}},
      {"本 [ほん] /(ctr) counter for long objects/", WordClass::counter, 0, {}},
      {"しかし /(conj) however/(P)/", WordClass::conjunction, kPriority, {}},
      {"ああ /(int) ah/", WordClass::interjection, 0, {}},
      {"について /(exp) about/", WordClass::expression, kPhrase, {}},
      {"この /(adj-pn) this/", WordClass::prenominal, 0, {}},
      // a later sense usually written in kana, or used as a phrase, does not make the word so
      {"人 [ひと] /(n) (1) man/(n) (2) (uk) human/(P)/", WordClass::noun, kPriority, {}},
      {"違う [ちがう] /(v5u,vi) (1) to differ/(2) (int,exp) isn't it?/(P)/",
       WordClass::verb,
       kPriority,
       {"v5u"}},
      {"一 [いち] /(num) one/", WordClass::numeral, 0, {}},
      // the first sense gives the class; every sense's conjugation gives forms
      {"話 [はなし] /(n) (1) talk/(v5s) (2) odd/", WordClass::noun, 0, {"v5s"}},
      {"高い [たかい] /(adj-i) high/(P)/", WordClass::adjective, kPriority, {"adj-i"}},
      {"する /(vs-i) (uk) to do/(P)/", WordClass::verb, kPriority | kUsuallyKana, {"vs-i"}},
      // reading and spelling tags, or senses all old: an irregular entry
      {"一寸 [ちょっと] /(ateji) (adv) (uk) a little/(P)/",
       WordClass::adverb,
       kPriority | kUsuallyKana,
       {}},
      {"独逸 [どいつ] /(iK) (n) Germany/", WordClass::noun, kIrregular, {}},
      // an okurigana left out, as official and technical writing leaves it out: no odd spelling
      {"済 [ずみ] /(io) (n-suf,n) finished/", WordClass::suffix, 0, {}},
      {"外 [と] /(n) (1) (arch) outside/(2) (obs) other/", WordClass::noun, kIrregular, {}},
      {"外 [と] /(n) (1) (arch) outside/(2) other/", WordClass::noun, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edict));
    const WordTagging t = tagging(line(c.edict));
    EXPECT_EQ(t.word_class, c.word_class);
    EXPECT_EQ(t.flags, c.flags);
    EXPECT_EQ(t.conjugations, c.conjugations);
  }
}

TEST(Tagging, MarksSuffixesAndInterjectionsThatAreNounsToo) {
  struct Case {
    const char* edict;
    bool also_noun;
  };
  const Case cases[] = {
      {"様 [よう] /(n-suf,n) (1) (uk) appearing .../(n) (2) thing/(P)/", true},
      {"様 [さま] /(suf) (1) (hon) Mr./(n) (2) state/(P)/", false},  // a noun in another sense
      {"版 [はん] /(n,n-suf) edition/(P)/", false},                  // a noun first of all
      // an interjection with a noun's sense, in any place
      {"御覧 [ごらん] /(int) (1) (uk) (please) try to/(n) (2) (hon) seeing/", true},
      {"おい /(int) hey!/oi!/(P)/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edict));
    EXPECT_EQ((tagging(line(c.edict)).tags & formats::kAlsoNoun) != 0, c.also_noun);
  }
}

// An honorific word of its own, but not a suffix that makes one; a word with a sense of a
// counter; a noun that stands as an adverb.
TEST(Tagging, MarksHonorificWordsCountersAndAdverbialNouns) {
  struct Case {
    const char* edict;
    formats::WordTag tag;
    bool marked;
  };
  const Case cases[] = {
      {"方 [かた] /(n) (1) direction/(n) (2) (hon) person/(P)/", formats::kHonorific, true},
      {"上 [うえ] /(n) (1) above/(suf) (2) (hon) honorable (of one's elders)/(P)/",
       formats::kHonorific, false},
      {"方 [ほう] /(n) (1) direction/way/side/(P)/", formats::kHonorific, false},
      {"棟 [とう] /(n) (1) large building/(suf,ctr) (2) counter for buildings/",
       formats::kCounterSense, true},
      {"隻 [せき] /(ctr) counter for ships/", formats::kCounterSense, true},
      {"基 [もと] /(n) (1) origin/(n) (2) base/", formats::kCounterSense, false},
      // A noun that may stand as an adverb: tagged so, or with an adverb's sense.
      {"毎日 [まいにち] /(n-adv,n-t) every day/(P)/", formats::kAdverbial, true},
      {"余り [あまり] /(n) (1) remainder/(adv) (2) (not) very/(P)/", formats::kAdverbial, true},
      {"余り [あまり] /(n) remainder/", formats::kAdverbial, false},
      {"程 [ほど] /(n) (1) (uk) extent/(prt) (2) (uk) about/", formats::kAdverbial, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edict));
    EXPECT_EQ((tagging(line(c.edict)).tags & c.tag) != 0, c.marked);
  }
}

TEST(WordBuilder, EntersUsuallyKanaWordsInKanaAndKeepsOneOfEachEntry) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("有る [ある] /(v5r-i) (uk) to be/(P)/"));
  b.add_word(line("ある /(v5r-i) to be/"));  // the kana spelling again, as its own line
  b.add_word(line("外 [そと] /(n) outside/"));
  b.add_word(line("外 [そと] /(n) outside/(P)/"));  // the same entry: flags merged
  std::vector<std::string> kana;
  for (const formats::WordSpec& w : b.words()) {
    if (w.tags & formats::kKanaText) continue;  // そと, for text in kana
    if (w.surface == sj("ある")) {
      // given plainly by a line of its own, it is no mere kana spelling of 有る
      EXPECT_EQ(w.flags, formats::kPriority | formats::kUsuallyKana);
    }
    if (w.surface == sj("外")) {
      EXPECT_EQ(w.flags, formats::kPriority);
    }
    kana.push_back(shown(w));
  }
  EXPECT_EQ(kana, (std::vector<std::string>{
                      "有る base あ|る", "有り continuative あ|り", "有れ conditional あ|れ",
                      "有ろう volitional あ|ろ|う", "有っ sound あ|っ", "ある base あ|る",
                      "あり continuative あ|り", "あれ conditional あ|れ",
                      "あろう volitional あ|ろ|う", "あっ sound あ|っ", "外 base そと"}));
}

TEST(WordBuilder, EntersAWordWithALaterSenseUsuallyInKanaInKanaAsNoCommonWord) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("外 [そと] /(n) (1) outside/(2) (uk) elsewhere/(P)/"));
  std::vector<std::string> words;
  for (const formats::WordSpec& w : b.words()) {
    words.push_back(shown(w));
    const bool kana = w.surface == sj("そと");
    EXPECT_EQ(w.flags, kana ? formats::kKanaSpelling : formats::kPriority) << shown(w);
  }
  EXPECT_EQ(words, (std::vector<std::string>{"外 base そと", "そと base そ|と"}));
}

TEST(WordBuilder, AGodanVerbsPotentialFillsOnlyAGapAndIsNoCommonWord) {
  const KanjiTable kanji = fixture_kanji();
  for (const bool potential_first : {true, false}) {
    SCOPED_TRACE(potential_first ? "the verb first" : "the word of the potential's spelling first");
    WordBuilder b(kanji, kanji, nullptr);
    const EdictLine verb = line("書く [かく] /(v5k) (1) to write/(2) to draw/(3) to compose/(P)/");
    const EdictLine word = line("書ける [かける] /(v1,vi) to be able to write/");
    b.add_word(potential_first ? verb : word);
    b.add_word(potential_first ? word : verb);
    int seen = 0;
    for (const formats::WordSpec& w : b.words()) {
      if (w.surface != sj("書ける") && !(w.surface == sj("書け") && w.form == WordForm::stem)) {
        continue;
      }
      ++seen;
      // The dictionary's own entry, not the potential's senses and commonness merged into it.
      EXPECT_EQ(w.senses, 1) << shown(w);
      EXPECT_EQ(w.flags & formats::kPriority, 0) << shown(w);
    }
    EXPECT_EQ(seen, 2);
  }
  // Where the dictionary has no entry of the spelling, the potential is a rare word.
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("書く [かく] /(v5k) to write/(P)/"));
  std::vector<std::string> potential;
  for (const formats::WordSpec& w : b.words()) {
    if (w.surface == sj("書ける") || (w.surface == sj("書け") && w.form == WordForm::stem)) {
      EXPECT_EQ(w.flags & formats::kPriority, 0) << shown(w);
      potential.push_back(shown(w));
    }
  }
  EXPECT_EQ(potential, (std::vector<std::string>{"書ける base か|け|る", "書け stem か|け"}));
  // Where a verb of the sources is spelt so but read otherwise, the potential's forms are odd
  // spellings beside it (開け あけ of 開ける, not 開く's ひらけ), and the verb's are not.
  WordBuilder c(kanji, kanji, nullptr);
  c.add_word(line("開く [ひらく] /(v5k) to open/"));
  c.add_word(line("開ける [あける] /(v1,vt) to open/"));
  EXPECT_GT(c.yield_potentials(), 0u);
  // The entries of a spelling in kanji, each marked where it is an odd spelling.
  const auto marked = [](const WordBuilder& builder, const char* surface,
                         std::optional<WordForm> form) {
    std::vector<std::string> out;
    for (const formats::WordSpec& w : builder.words()) {
      if (w.surface == sj(surface) && (!form || w.form == *form) &&
          !(w.tags & formats::kKanaText)) {
        out.push_back(shown(w) + ((w.flags & formats::kIrregular) ? " odd" : ""));
      }
    }
    return out;
  };
  EXPECT_EQ(marked(c, "開け", WordForm::stem),
            (std::vector<std::string>{"開け stem ひら|け odd", "開け stem あ|け"}));
  // The potential of a verb in る whose stem before it is another verb's irrealis is spelt as
  // that verb's passive (包まれ: 包む's 包ま and れ), which the text far likelier holds; the
  // verb's own forms stay (包まれ, 包まる's imperative).
  WordBuilder e(kanji, kanji, nullptr);
  e.add_word(line("包む [つつむ] /(v5m,vt) to wrap/(P)/"));
  e.add_word(line("包まる [くるまる] /(v5r,vi) to be wrapped up/"));
  EXPECT_GT(e.yield_potentials(), 0u);
  std::vector<std::string> wrapped = marked(e, "包まれ", std::nullopt);
  std::sort(wrapped.begin(), wrapped.end());
  EXPECT_EQ(wrapped, (std::vector<std::string>{"包まれ conditional くる|ま|れ",
                                               "包まれ stem くる|ま|れ odd"}));
  // A phrase has its forms but no potential: the potential of 間に入る would be read
  // あいだにはいれる where the text holds 間 / に / 入れる いれる.
  WordBuilder d(kanji, kanji, nullptr);
  d.add_word(line("間に入る [あいだにはいる] /(exp,v5r) to come between/"));
  std::set<std::string> forms;
  for (const formats::WordSpec& w : d.words()) {
    if (w.form == WordForm::base || w.form == WordForm::stem) forms.insert(utf8_of(w.surface));
  }
  EXPECT_EQ(forms, (std::set<std::string>{"間に入る"}));
}

TEST(WordBuilder, RareWordsSpeltAsAVerbFormWithTeYieldToTheVerb) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("降る [ふる] /(v5r,vi) to fall/(P)/"));
  b.add_word(line("降って [くだって] /(conj) humbly/"));           // rare: yields
  b.add_word(line("降って [ふって] /(adv) suddenly/(P)/"));        // common: stays
  b.add_word(line("読む [よむ] /(v5m,vt) to read/"));
  b.add_word(line("読んで [よんで] /(exp) having read/"));        // the verb is rare: stays
  b.add_word(line("為る [する] /(oK) (vs-i) (uk) to do/(P)/"));
  EXPECT_EQ(b.yield_to_inflections(), 1u);
  std::vector<std::string> odd;
  bool kana_spelling = false;
  for (const formats::WordSpec& w : b.words()) {
    if (w.flags & formats::kIrregular) odd.push_back(shown(w));
    kana_spelling |= w.surface == sj("する");
  }
  // 為る's outdated kanji make its kana spelling no odd one
  EXPECT_TRUE(kana_spelling);
  EXPECT_EQ(odd, (std::vector<std::string>{"降って base くだ|っ|て", "為る base す|る"}));
}

TEST(WordBuilder, RareWordsSpeltAsASuruNounAndItsFormsYieldToThem) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("説明 [せつめい] /(n,vs) explanation/(P)/"));
  b.add_word(line("説明し [ときあかし] /(n,vs) explanation/"));    // 説明 / し: yields
  b.add_word(line("説明す [ときあかす] /(v5s,vt) to explain/"));   // and its forms of する's kana
  b.add_word(line("愛 [あい] /(n,vs) love/(P)/"));
  b.add_word(line("愛す [あいす] /(v5s,vt) to love/"));  // read as 愛 and する anyway: stays
  b.add_word(line("説明書 [せつめいしょ] /(n) manual/"));  // no kana of する's after it
  std::vector<std::string> odd;
  EXPECT_EQ(b.yield_to_inflections(), 6u);
  for (const formats::WordSpec& w : b.words()) {
    if (w.flags & formats::kIrregular) odd.push_back(shown(w));
  }
  EXPECT_EQ(odd, (std::vector<std::string>{
                     "説明し base とき|あか|し", "説明す base とき|あか|す",
                     "説明さ irrealis とき|あか|さ", "説明し continuative とき|あか|し",
                     "説明せ conditional とき|あか|せ", "説明せ stem とき|あか|せ"}));
}

TEST(WordBuilder, TableWordsMakeTheirEdictSpellingAndItsFormsCommon) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("れる /(aux-v,v1) indicates passive voice/"));
  b.add_word(line("ます /(n) measuring box/"));  // the same spelling, but no auxiliary
  b.add_word(line("ばかり /(prt) only/"));       // no table word
  b.add_table_word({sj("れる"), WordClass::auxiliary});
  b.add_table_word({sj("ます"), WordClass::auxiliary});
  std::vector<std::string> common;
  for (const formats::WordSpec& w : b.words()) {
    if (w.flags & formats::kPriority) {
      common.push_back(shown(w) + " " + std::to_string(static_cast<int>(w.word_class)));
    }
  }
  // The auxiliary's forms are an auxiliary's, not a verb's.
  const std::string aux = std::to_string(static_cast<int>(WordClass::auxiliary));
  EXPECT_EQ(common, (std::vector<std::string>{
                        "れる base れ|る " + aux, "れ stem れ " + aux,
                        "れれ conditional れ|れ " + aux, "れよう volitional れ|よ|う " + aux,
                        "れろ volitional れ|ろ " + aux, "ます base ま|す " + aux,
                        // ます's own class: its stems and its volitional
                        "まし continuative ま|し " + aux, "ませ irrealis ま|せ " + aux,
                        "ましょう volitional ま|し|ょ|う " + aux}));
}

TEST(WordBuilder, TheFormsOfSuruItselfAreMarked) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("為る [する] /(oK) (vs-i) (uk) to do/(P)/"));
  b.add_word(line("愛する [あいする] /(vs-s,vt) to love/(P)/"));
  std::vector<std::string> marked;
  for (const formats::WordSpec& w : b.words()) {
    if (w.tags & formats::kSuru) marked.push_back(shown(w));
  }
  // the kana spelling's forms; not 為る's spelling in kanji, nor 愛する's
  EXPECT_EQ(marked, (std::vector<std::string>{"する base す|る", "し continuative し",
                                               "さ irrealis さ", "せ irrealis せ",
                                               "しよう volitional し|よ|う",
                                               "すれ conditional す|れ"}));
}

TEST(WordBuilder, ReadingsTheLongerWordsUseWeighLess) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("明日 [あした] /(n-t) tomorrow/(P)/"));
  b.add_word(line("明日 [あす] /(n-t) tomorrow/(P)/"));
  b.add_word(line("明日葉 [あしたば] /(n) ashitaba/"));          // a word: counts
  // Phrases and sayings, four-character idioms among them, keep older readings: they do not
  // count for a noun.
  b.add_word(line("明日は我が身 [あすはわがみ] /(exp) saying/"));
  b.add_word(line("明日は明日 [あすはあす] /(exp) (proverb) saying/"));
  b.add_word(line("今日明日 [きょうあす] /(n) (yoji) today and tomorrow/"));
  b.add_word(line("入る [はいる] /(v5r,vi) to enter/(P)/"));
  b.add_word(line("入る [いる] /(v5r,vi) to enter/(P)/"));
  b.add_word(line("気に入る [きにいる] /(exp,v5r) to like/(P)/"));  // a phrase: counts for a verb
  b.weigh_readings();
  std::map<std::string, int> bias;
  for (const formats::WordSpec& w : b.words()) {
    if (w.form == WordForm::base) bias[shown(w)] = w.bias;
  }
  EXPECT_LT(bias.at("明日 base あ|した"), bias.at("明日 base あ|す"));
  EXPECT_LT(bias.at("入る base い|る"), bias.at("入る base はい|る"));
}

TEST(WordBuilder, NamesWeighByTheLongerNamesThatStartWithThem) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_name(line("山田 [やまた] /(s) Yamata/"));
  b.add_name(line("山田 [やまだ] /(s) Yamada/"));
  b.add_name(line("山田太郎 [やまだたろう] /(h) Yamada Tarou/"));
  b.add_name(line("山田花子 [やまだはなこ] /(h) Yamada Hanako/"));
  b.weigh_readings();
  std::map<std::string, int> bias;
  for (const formats::WordSpec& w : b.words()) bias[shown(w)] = w.bias;
  EXPECT_LT(bias.at("山田 base やま|だ"), bias.at("山田 base やま|た"));
  // A name that holds it but does not start with it says nothing of it.
  const auto alone = [&](bool with_longer) {
    WordBuilder c(kanji, kanji, nullptr);
    c.add_name(line("山田 [やまだ] /(s) Yamada/"));
    if (with_longer) c.add_name(line("小山田 [おやまだ] /(s) Oyamada/"));
    c.weigh_readings();
    return c.words().front().bias;
  };
  EXPECT_EQ(alone(true), alone(false));
}

TEST(WordBuilder, GivenNamesWeighByTheFullNamesThatEndWithThem) {
  const KanjiTable kanji = fixture_kanji();
  const auto bias = [&](std::vector<const char*> full) {
    WordBuilder b(kanji, kanji, nullptr);
    b.add_name(line("山田 [やまだ] /(s) Yamada/"));
    b.add_name(line("野田 [のだ] /(g) Noda/"));
    b.add_name(line("野田 [やた] /(g) Yata/"));
    for (const char* f : full) b.add_name(line(f));
    b.weigh_readings();
    std::map<std::string, int> out;
    for (const formats::WordSpec& w : b.words()) out[shown(w)] = w.bias;
    return out;
  };
  const auto none = bias({});
  const auto read = bias({"山田野田 [やまだのだ] /(h) Yamada Noda/"});
  EXPECT_LT(read.at("野田 base の|だ"), none.at("野田 base の|だ"));
  EXPECT_EQ(read.at("野田 base や|た"), none.at("野田 base や|た"));
  // A full name whose family name is not read out as the names read it says nothing: its
  // reading merely ends as the given name's does.
  const auto unread = bias({"山田野田 [さんでんのだ] /(h) Sanden Noda/"});
  EXPECT_EQ(unread.at("野田 base の|だ"), none.at("野田 base の|だ"));
  // Nor does a place: only the people who bear the name.
  const auto place = bias({"山田野田 [やまだのだ] /(p) Yamadanoda/"});
  EXPECT_EQ(place.at("野田 base の|だ"), none.at("野田 base の|だ"));
  // A longer name that starts with it weighs its readings, but not beside a full name.
  const char* longer = "野田子 [やたこ] /(f) Yatako/";
  const auto started = bias({longer});
  EXPECT_LT(started.at("野田 base や|た"), started.at("野田 base の|だ"));
  const auto both = bias({longer, "山田野田 [やまだのだ] /(h) Yamada Noda/"});
  EXPECT_LT(both.at("野田 base の|だ"), both.at("野田 base や|た"));
}

TEST(Kanjidic, KeepsTheReadingsGivenOnlyAsSuffixes) {
  KanjiData d;
  ASSERT_EQ(parse_kanjidic_line(to_sjis("型 373F G5 F482 ケイ かた -がた {mould}"), d),
            KanjidicLine::kEntry);
  EXPECT_EQ(d.suffix_only, (std::vector<Codes>{sj("がた")}));
  ASSERT_EQ(parse_kanjidic_line(to_sjis("所 3D6A G3 ショ ところ -ところ どころ {place}"), d),
            KanjidicLine::kEntry);
  EXPECT_TRUE(d.suffix_only.empty());  // ところ stands alone too
}

// Adds EDICT lines to a builder.
void add_words(WordBuilder& b, std::initializer_list<const char*> edict) {
  for (const char* l : edict) b.add_word(line(l));
}

// The suffixes a builder holds, each as shown() gives it, " common" after a common one and
// " voiced" after one that bears `voiced`.
std::vector<std::string> suffixes_of(const WordBuilder& b, std::uint16_t voiced) {
  std::vector<std::string> out;
  for (const formats::WordSpec& w : b.words()) {
    if (w.word_class != WordClass::suffix) continue;
    out.push_back(shown(w) + ((w.flags & formats::kPriority) ? " common" : "") +
                  ((w.tags & voiced) ? " voiced" : ""));
  }
  return out;
}

TEST(WordBuilder, ReadingsSaidOnlyAfterAnotherWordAreSuffixes) {
  KanjiTable kanji = fixture_kanji();
  add_kanji(kanji, "型", "ケイ かた");
  kanji[sj("型")[0]].suffix_only = {sj("がた")};
  add_kanji(kanji, "版", "ハン");
  add_kanji(kanji, "分", "ブン フン");
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("型 [かた] /(n) model/(P)/"));
  b.add_word(line("型 [がた] /(n) model/"));     // KANJIDIC: only as a suffix
  b.add_word(line("版 [はん] /(n) edition/(P)/"));
  b.add_word(line("版 [ばん] /(n) edition/"));   // voiced, and no reading of KANJIDIC's
  b.add_word(line("分 [ふん] /(n) minute/(P)/"));
  b.add_word(line("分 [ぶん] /(n) part/(P)/"));  // voiced, but the kanji's own ON reading
  EXPECT_EQ(b.suffix_readings(), 2u);
  // Both voice a noun's reading, and are said so only after a word (新しい型 かた).
  EXPECT_EQ(suffixes_of(b, formats::kVoicedSuffix),
            (std::vector<std::string>{"型 base がた common voiced", "版 base ばん* common voiced"}));
}

TEST(WordBuilder, EntersTheVoicedSuffixKanjidicGivesANounWhereItsCompoundsSayIt) {
  KanjiTable kanji = fixture_kanji();
  add_kanji(kanji, "日", "ニチ ジツ ひ");
  kanji[sj("日")[0]].suffix_only = {sj("び"), sj("か")};
  add_kanji(kanji, "型", "ケイ かた");
  kanji[sj("型")[0]].suffix_only = {sj("がた")};
  add_kanji(kanji, "金", "キン かね");
  kanji[sj("金")[0]].suffix_only = {sj("がね")};
  add_kanji(kanji, "記", "キ");
  add_kanji(kanji, "念", "ネン");
  add_kanji(kanji, "奨", "ショウ");
  add_kanji(kanji, "学", "ガク");
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("日 [ひ] /(n) day/(P)/"));
  b.add_word(line("日 [にち] /(n) day/(P)/"));
  b.add_word(line("型 [かた] /(n) model/(P)/"));
  b.add_word(line("型 [がた] /(n) model/"));  // EDICT has it already: made a suffix, not entered
  b.add_word(line("金 [かね] /(n) money/(P)/"));
  // The compounds of a word and the kanji: 記念日 says び; 奨学金 says きん, not がね.
  b.add_word(line("記念 [きねん] /(n) memory/(P)/"));
  b.add_word(line("記念日 [きねんび] /(n) anniversary/(P)/"));
  b.add_word(line("奨学 [しょうがく] /(n) encouragement of learning/"));
  b.add_word(line("奨学金 [しょうがくきん] /(n) scholarship/(P)/"));
  EXPECT_EQ(b.suffix_readings(), 2u);
  // び is ひ voiced; か is no voicing of a reading EDICT gives 日.
  EXPECT_EQ(suffixes_of(b, formats::kCompoundVoicing),
            (std::vector<std::string>{"型 base がた common", "日 base び common voiced"}));
}

TEST(WordBuilder, EntersTheVoicedNativeReadingWhereCompoundsSayItOnAWideMargin) {
  KanjiTable kanji = fixture_kanji();
  for (const auto& [k, readings] : std::vector<std::pair<const char*, const char*>>{
           {"話", "ワ はな.す はなし"}, {"先", "セン さき"}, {"寺", "ジ てら"}, {"世", "セ"},
           {"間", "カン"}, {"笑", "ショウ わら.う"}, {"取", "シュ と.る"}, {"引", "イン ひ.く"},
           {"古", "コ ふる"}, {"山", "サン やま"}, {"禅", "ゼン"}}) {
    add_kanji(kanji, k, readings);
  }
  WordBuilder b(kanji, kanji, nullptr);
  add_words(b, {
      "話 [はなし] /(n) talk/(P)/",
      "先 [さき] /(n) tip/(P)/",
      "寺 [てら] /(n) temple/(P)/",
      // 話: two compounds say ばなし, none わ.
      "世間 [せけん] /(n) world/(P)/",
      "世間話 [せけんばなし] /(n) chat/(P)/",
      "笑い [わらい] /(n) laugh/(P)/",
      "笑い話 [わらいばなし] /(n) funny story/",
      // 先: the compound keeps さき.
      "取引 [とりひき] /(n) trade/(P)/",
      "取引先 [とりひきさき] /(n) client/(P)/",
      // 寺: でら twice and じ once, short of twice as often.
      "古山 [ふるやま] /(n) old mountain/",
      "古山寺 [ふるやまでら] /(n) old mountain temple/",
      "山寺 [やまでら] /(n) mountain temple/",
      "古寺 [ふるでら] /(n) old temple/",
      "禅山 [ぜんさん] /(n) zen mountain/",
      "禅山寺 [ぜんさんじ] /(n) a temple/",
      "山古 [やまふる] /(n) made-up/",
      "山古寺 [やまふるでら] /(n) made-up/",
  });
  b.suffix_readings();
  EXPECT_EQ(suffixes_of(b, formats::kCompoundVoicing),
            (std::vector<std::string>{"話 base ばなし common voiced"}));
}

TEST(WordBuilder, EntersTheVoicedReadingOfANounOfTwoKanjiThatCompoundsSay) {
  KanjiTable kanji = fixture_kanji();
  for (const char* k : {"心", "地", "寝", "居", "座", "乗", "仲", "間", "遊", "飲", "釣", "時",
                        "計", "腕", "砂"}) {
    add_kanji(kanji, k, "");
  }
  WordBuilder b(kanji, kanji, nullptr);
  add_words(b, {
      // 心地: three compounds say ごこち.
      "心地 [ここち] /(n) feeling/(P)/",
      "寝 [ね] /(n) sleep/",
      "寝心地 [ねごこち] /(n) comfort of a bed/",
      "座り [すわり] /(n) sitting/",
      "座り心地 [すわりごこち] /(n) comfort of a seat/",
      "乗り [のり] /(n) riding/",
      "乗り心地 [のりごこち] /(n) riding comfort/(P)/",
      // 仲間: the compounds keep なかま.
      "仲間 [なかま] /(n) companion/(P)/",
      "遊び [あそび] /(n) play/(P)/",
      "遊び仲間 [あそびなかま] /(n) playmate/",
      "飲み [のみ] /(n) drinking/",
      "飲み仲間 [のみなかま] /(n) drinking buddy/",
      "釣り [つり] /(n) fishing/(P)/",
      "釣り仲間 [つりなかま] /(n) fishing buddy/",
      // 時計: two are too few.
      "時計 [とけい] /(n) clock/(P)/",
      "腕 [うで] /(n) arm/(P)/",
      "腕時計 [うでどけい] /(n) wristwatch/(P)/",
      "砂 [すな] /(n) sand/(P)/",
      "砂時計 [すなどけい] /(n) hourglass/",
  });
  EXPECT_EQ(b.compound_voicings(), 1u);
  EXPECT_EQ(suffixes_of(b, formats::kCompoundVoicing),
            (std::vector<std::string>{"心地 base ごこ|ち common voiced"}));
}

TEST(WordBuilder, VerbsOfAKanjiAndSuruSaidWithTheNounsSoundChangeAreAsCommonAsTheNoun) {
  KanjiTable kanji = fixture_kanji();
  for (const char* k : {"没", "愛", "察"}) add_kanji(kanji, k, "");
  WordBuilder b(kanji, kanji, nullptr);
  add_words(b, {
      "没 [ぼつ] /(n) death/(P)/",
      "没する [ぼっする] /(vs-s) to pass away/",  // ぼつ said before する: common
      "愛 [あい] /(n) love/(P)/",
      "愛する [あいする] /(vs-s) to love/",        // no sound change: the noun and する read so
      "察 [さつ] /(n) police/",
      "察する [さっする] /(vs-s) to guess/",       // the noun is rare
  });
  EXPECT_EQ(b.sound_change_suru(), 5u);
  std::vector<std::string> common;
  for (const formats::WordSpec& w : b.words()) {
    if (w.word_class == WordClass::verb && (w.flags & formats::kPriority)) {
      common.push_back(utf8_of(w.surface));
    }
  }
  std::sort(common.begin(), common.end());
  EXPECT_EQ(common, (std::vector<std::string>{"没さ", "没し", "没す", "没する", "没せ"}));
}

TEST(WordBuilder, SuffixesVoicedAsCompoundsSayThemAreAsCommonAsTheirPlainWord) {
  KanjiTable kanji = fixture_kanji();
  add_kanji(kanji, "付", "フ つ.ける");
  add_kanji(kanji, "済", "サイ す.む");
  add_kanji(kanji, "切", "セツ き.る");
  add_kanji(kanji, "好", "コウ す.き");
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("付け [つけ] /(n) bill/(P)/"));
  b.add_word(line("付け [づけ] /(suf) dated/"));         // the common noun voiced: common
  b.add_word(line("済み [すみ] /(n-suf,n) finished/"));
  b.add_word(line("済み [ずみ] /(n-suf,n) finished/"));  // the suffix voiced, 済む's すみ common
  b.add_word(line("済む [すむ] /(v5m,vi) to finish/(P)/"));
  b.add_word(line("好き [すき] /(adj-na) liked/(P)/"));
  b.add_word(line("好き [ずき] /(suf) lover of/"));      // only an adjectival noun's: rare
  b.add_word(line("切れ [ぎれ] /(suf,ik) out of/"));     // an odd spelling: rare
  b.add_word(line("切れ [きれ] /(n) piece/(P)/"));
  EXPECT_EQ(b.voiced_suffixes(), 2u);
  std::vector<std::string> suffixes;
  for (const formats::WordSpec& w : b.words()) {
    if (w.word_class == WordClass::suffix) {
      suffixes.push_back(utf8_of(w.surface) + " " + utf8_of(w.reading) +
                         ((w.flags & formats::kPriority) ? " common" : ""));
    }
  }
  std::sort(suffixes.begin(), suffixes.end());
  EXPECT_EQ(suffixes, (std::vector<std::string>{"付け づけ common", "切れ ぎれ", "好き ずき",
                                                "済み すみ", "済み ずみ common"}));
}

TEST(WordBuilder, EntersTheStemsOfPolitePhrasesBeforeMasu) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("御座います [ございます] /(exp) (pol) (uk) to be/(P)/"));
  b.add_word(line("ご座います [ございます] /(exp) (pol) (uk) to be/"));     // the same stem
  b.add_word(line("なさいます /(exp) (hon) (pol) to do/"));
  b.add_word(line("なさい /(exp) (hon) do/(P)/"));                          // there already
  b.add_word(line("であります /(exp) (pol) be/(P)/"));                      // no い before ます
  b.add_word(line("行って来ます [いってきます] /(exp) (pol) I'm off/(P)/"));  // not in kana
  b.add_word(line("致します [いたします] /(exp) (uk) to do/"));             // not polite
  EXPECT_EQ(b.polite_stems(), 1u);
  std::vector<std::string> stems;
  for (const formats::WordSpec& w : b.words()) {
    if (w.form == WordForm::continuative) {
      stems.push_back(utf8_of(w.surface) + " " + utf8_of(w.reading) + " " +
                      std::to_string(static_cast<int>(w.word_class)) +
                      ((w.flags & formats::kPriority) ? " common" : "") +
                      ((w.flags & formats::kPhrase) ? " phrase" : ""));
    }
  }
  const std::string verb = std::to_string(static_cast<int>(WordClass::verb));
  EXPECT_EQ(stems, (std::vector<std::string>{"ござい ござい " + verb + " common"}));
}

TEST(WordBuilder, VoicesTheParticlesOfThePastsTa) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("たら /(conj,prt) if/(prt) (2) as for/(P)/"));  // だら: none in the sources
  b.add_word(line("たり /(prt) and/(P)/"));
  b.add_word(line("だり /(prt) and/"));                   // there already
  b.add_word(line("ただし /(conj) but/(P)/"));            // no particle
  b.add_word(line("たらい /(n) tub/"));                   // no particle
  b.add_word(line("ても /(prt) even if/(P)/"));           // no past's た
  EXPECT_EQ(b.voiced_endings(), 1u);
  std::vector<std::string> endings;
  for (const formats::WordSpec& w : b.words()) {
    if (w.surface.front() == sj("だ").front()) {
      endings.push_back(utf8_of(w.surface) + " " + utf8_of(w.reading) + " " +
                        std::to_string(static_cast<int>(w.word_class)) +
                        ((w.flags & formats::kPriority) ? " common" : ""));
    }
  }
  std::sort(endings.begin(), endings.end());
  // As たら is: a conjunction first, common.
  const std::string conjunction = std::to_string(static_cast<int>(WordClass::conjunction));
  const std::string particle = std::to_string(static_cast<int>(WordClass::particle));
  EXPECT_EQ(endings, (std::vector<std::string>{"だら だら " + conjunction + " common",
                                               "だり だり " + particle}));
}

TEST(WordBuilder, SpellsNounsOfVerbStemsWithoutTheirOkuriganaToo) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("書き込み [かきこみ] /(n,vs) writing/(P)/"));  // 書込, 書込み: rare
  b.add_word(line("食べ歩き [たべあるき] /(n) eating around/"));
  b.add_word(line("書き日 [かきび] /(n) a made-up noun/"));   // 日 is a noun: none
  b.add_word(line("読み方 [よみかた] /(n) reading/(P)/"));    // ends in a kanji: none
  b.add_word(line("行った [いった] /(n) a made-up noun/"));   // っ is no okurigana: none
  b.add_word(line("木の葉 [このは] /(n) leaves/(P)/"));       // の is no okurigana: none
  b.add_word(line("来き [らいき] /(n) a made-up noun/"));     // one kanji: none
  b.add_word(line("食べ来 [たべらい] /(n) a made-up noun/"));
  b.add_word(line("食来 [しょくらい] /(n) a made-up noun/"));  // 食べ来's shorter form is a word
  EXPECT_EQ(b.spell_without_okurigana(), 4u);
  std::vector<std::string> shorter;
  for (const formats::WordSpec& w : b.words()) {
    if (w.surface == sj("書込") || w.surface == sj("書込み")) {
      EXPECT_EQ(w.flags & formats::kPriority, 0) << "rare";
      EXPECT_EQ(w.tags, formats::kTakesSuru);
    }
    for (const char* s : {"書込", "書込み", "食歩", "食歩き", "食来"}) {
      if (w.surface == sj(s)) shorter.push_back(shown(w));
    }
  }
  EXPECT_EQ(shorter, (std::vector<std::string>{"食来 base しょく*|らい*", "書込 base かき|こみ",
                                              "書込み base かき|こ|み", "食歩 base たべ|あるき",
                                              "食歩き base たべ|ある|き"}));
}

TEST(WordBuilder, AdverbsAndConjunctionsSpeltAsANounAndNiArePhrases) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("外 [ほか] /(n) other/(P)/"));
  b.add_word(line("外に [ほかに] /(adv) besides/(P)/"));  // 外 ほか and に: a phrase
  b.add_word(line("外 [そと] /(n) outside/(P)/"));
  b.add_word(line("特に [とくに] /(adv) especially/(P)/"));  // no noun 特 とく: stays
  b.add_word(line("今に [いまに] /(exp) soon/"));           // no adverb
  b.add_word(line("今 [いま] /(n) now/(P)/"));
  b.add_word(line("時 [とき] /(n) time/(P)/"));
  b.add_word(line("時に [ときに] /(conj) by the way/(adv) sometimes/"));  // 時 とき and に
  EXPECT_EQ(b.split_noun_adverbs(), 2u);
  std::vector<std::string> phrases;
  for (const formats::WordSpec& w : b.words()) {
    const bool adverb_or_conjunction =
        w.word_class == WordClass::adverb || w.word_class == WordClass::conjunction;
    if (adverb_or_conjunction && (w.flags & formats::kPhrase)) phrases.push_back(shown(w));
  }
  EXPECT_EQ(phrases, (std::vector<std::string>{"外に base ほか|に", "時に base とき|に"}));
}

TEST(WordBuilder, TakesNamesWhereTheWordsLackTheSurfaceAndPersonsNamesBesideThem) {
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, nullptr);
  b.add_word(line("山 [やま] /(n) mountain/(P)/"));
  b.add_name(line("山 [さん] /(s) San/"));                         // EDICT has 山: left out
  b.add_name(line("山田 [やまだ] /(s) Yamada/"));                  // a surname
  b.add_name(line("山田 [やまた] /(p) Yamata/"));                  // a place, another reading
  b.add_name(line("田山 [たやま] /(p,s) Tayama/"));  // a place a family is named after too
  b.add_name(line("山田太郎 [やまだたろう] /(h) Yamada Tarou/"));  // a person's full name
  b.add_name(line("山太 [やまふとし] /(h) Yama Futoshi/"));         // too short: left out
  b.add_name(line("山田商事 [やまだしょうじ] /(c) Yamada Trading/"));  // a company: taken
  b.add_name(line("田 [た] /(o) Ta/"));                   // one character: left out
  b.add_name(line("ＦＳＦ [エフエスエフ] /(o) FSF/"));    // no kanji: left out
  b.add_word(line("平野 [へいや] /(n) plain/(P)/"));
  b.add_name(line("平野 [ひらの] /(s) Hirano/"));  // a family name beside the word: taken
  b.add_name(line("平野 [ひらや] /(p) Hiraya/"));  // a place beside the word: left out
  b.add_name(line("平野 [へいや] /(g) Heiya/"));   // a given name too: taken
  b.add_name(line("山 [たかし] /(m) Takashi/"));   // one character beside a common word: out
  b.add_word(line("野 [や] /(n) rare/"));
  b.add_name(line("野 [のの] /(f) Nono/"));        // ... beside only rare words: taken
  b.add_name(line("山の上 [やまのうえ] /(p) Yamanoue/"));  // words and a particle: left out
  b.add_name(line("やまだ山 [やまださん] /(p) Yamadasan/"));  // a place in kana, then kanji
  b.add_name(line("やま子 [やまこ] /(f) Yamako/"));  // a given name so spelt: left out
  b.add_name(line("やまの山 [やまのやま] /(u) Yamanoyama/"));  // no place: left out
  std::vector<std::string> names, places;
  for (const formats::WordSpec& w : b.words()) {
    if (w.word_class != WordClass::name) continue;
    EXPECT_EQ(w.flags & formats::kFromNames, formats::kFromNames);
    names.push_back(shown(w));
    if (w.tags & formats::kPlaceName) places.push_back(shown(w));
  }
  // A place's name is marked as one, whether or not a family bears it (the company is no place).
  EXPECT_EQ(places, (std::vector<std::string>{"山田 base やま|た", "田山 base た|やま",
                                              "やまだ山 base や|ま|だ|さん*"}));
  // (The fixture's kanji table lacks 太, 郎, 商 and 事: the readings of the full name and the
  // company are front-loaded.)
  EXPECT_EQ(names, (std::vector<std::string>{"山田 base やま|だ", "山田 base やま|た",
                                             "田山 base た|やま", "山田太郎 base やまだ|た|ろ|う",
                                             "山田商事 base やまだ|しょ|う|じ", "平野 base ひら|の",
                                             "平野 base へい|や", "野 base のの",
                                             "やまだ山 base や|ま|だ|さん*"}));
  EXPECT_EQ(b.names(), 9u);
}

// enamdict writes romanised names with macrons, which only JIS X 0212 has: the entry is kept
// without them, and only a headword Shift-JIS cannot write loses its line.
TEST(Converter, KeepsEntriesWhoseGlossesShiftJisCannotWrite) {
  auto conv = Converter::create();
  ASSERT_TRUE(conv);
  struct Case {
    const char* line;
    const char* entry;  // UTF-8; nullptr: the line is lost
  };
  const Case cases[] = {
      {"太郎 [たろう] /(m) Tarō/", "太郎 [たろう] /(m) Tar/"},
      {"次郎 [じろう] /(s,m) Jirou/", "次郎 [じろう] /(s,m) Jirou/"},
      {"丂 [こう] /(n) Kō/", nullptr},  // a kanji of JIS X 0212 in the headword
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool lost = false;
    const std::optional<std::string> got = conv->convert_entry(to_euc(c.line), lost);
    ASSERT_TRUE(got);
    EXPECT_EQ(lost, c.entry == nullptr);
    if (c.entry != nullptr) {
      EXPECT_EQ(*got, to_sjis(c.entry));
    }
  }
  // A line of another form keeps the old rule: whole or lost.
  bool lost = false;
  ASSERT_TRUE(conv->convert(to_euc("太郎 [たろう] /(m) Tarō/"), lost));
  EXPECT_TRUE(lost);
}

TEST(SkkRanks, RanksBySkkdicsCandidateOrder) {
  SkkRanks skk;
  for (std::string_view l :
       {";; okuri-ari entries.", "よm /読/詠;和歌を詠む/", "たかi /高/", "そと /外/",
        "ほか /他/外;よそ/", "かんじ /(concat \"x\")/漢字/幹事;manager/"}) {
    EXPECT_TRUE(skk.add_line(to_sjis(l))) << l;
  }
  EXPECT_FALSE(skk.add_line(to_sjis("no candidates")));
  struct Case {
    std::string_view surface, reading;
    std::uint8_t rank;
  };
  const Case cases[] = {
      {"外", "そと", 1},     {"外", "ほか", 2},     {"他", "ほか", 1},
      {"漢字", "かんじ", 1},                       // the Lisp candidate is no spelling
      {"幹事", "かんじ", 2},                       // the annotation is not part of it
      {"読む", "よむ", 1},   {"読ま", "よま", 1},  // a form by its stem too
      {"詠む", "よむ", 2},   {"高い", "たかい", 1}, {"外", "がい", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.surface));
    EXPECT_EQ(skk.rank(sj(c.surface), sj(c.reading)), c.rank);
  }
  const KanjiTable kanji = fixture_kanji();
  WordBuilder b(kanji, kanji, &skk);
  b.add_word(line("読む [よむ] /(v5m) to read/(P)/"));
  for (const formats::WordSpec& w : b.words()) {
    if (!(w.tags & formats::kKanaText)) {
      EXPECT_EQ(w.rank, 1) << shown(w);
    }
  }
}

// A table line starts with a full-width digit, then the word padded with full-width blanks, then
// its codes. The word must come back without digit or padding.
TEST(SegmentWord, ReadsTheTablesWordsWithTheirClass) {
  struct Case {
    std::string_view line, word;
    WordClass word_class;
  };
  // In these rows the digit equals the word's length in characters, as 3 for ました. The codes after
  // the padding tell the classes apart: １Ｐ gives a particle, ３Ｃ a conjunction.
  const Case cases[] = {
      {"３ました　　　　　　　２Ａ＃１ＡＨ", "ました", WordClass::auxiliary},
      {"１は　　　　　　　　　１Ｐ　", "は", WordClass::particle},
      {"２です　　　　　　　　２４Ｈ", "です", WordClass::auxiliary},
      {"３しかし　　　　　　　３Ｃ　", "しかし", WordClass::conjunction},
      {"２この　　　　　　　　２Ｋ　", "この", WordClass::prenominal},
      {"２それ　　　　　　　　２１　", "それ", WordClass::pronoun},
      {"２する　　　　　　　　２Ｅ＋", "する", WordClass::verb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    const auto w = segment_word(to_sjis(c.line));
    // ASSERT and not EXPECT, because the next lines read through w; a line that yields no word
    // ends the whole test here.
    ASSERT_TRUE(w);
    EXPECT_EQ(w->word, sj(c.word));
    EXPECT_EQ(w->word_class, c.word_class);
  }
  // Without the leading digit the line is refused even though the word itself is there.
  EXPECT_FALSE(segment_word(to_sjis("ました")));
  // The reverse case: digit and codes are present, but the word field holds only blanks.
  EXPECT_FALSE(segment_word(to_sjis("３　　　　　　　　　　２Ａ＃")));
}

}  // namespace
}  // namespace dict::worddic

namespace dict::worddic {
namespace {

// Goes the whole way round, from kanji specs through the bytes of a dictionary to a table and its
// lookup, so a reading or ON flag lost on the way shows up as a wrong share.
TEST(KanjiTable, AlignsNewWordsByTheReadingsWordDicKeeps) {
  // the kanji section as mkworddic writes it: ON in hiragana marked, KUN stems, nanori
  std::vector<formats::KanjiSpec> kanji = {
      {sj("学")[0], {{sj("がく"), true}, {sj("まな"), false}}},
      {sj("校")[0], {{sj("こう"), true}}},
      {sj("佐")[0], {{sj("さ"), true}, {sj("すけ"), false}}},
  };
  // The word list is empty on purpose: the kanji section alone has to be enough to align new
  // words.
  const std::vector<unsigned char> bytes = formats::build_word_dictionary({}, kanji);
  const auto dic = formats::WordDictionary::from_bytes(bytes);
  // The dictionary is read through the pointer-like result just below, so the test must stop here
  // when the bytes are refused.
  ASSERT_TRUE(dic);
  const KanjiTable table = kanji_table(*dic);
  ASSERT_EQ(table.size(), 3u);
  const ReadingLookup lookup = lookup_in(table);
  constexpr std::uint8_t on = formats::kOnShare;
  // 学 is stored as がく, yet がっ has to match it: the く turns into っ before こう, and the share keeps
  // its ON flag.
  EXPECT_EQ(word_shares(sj("学校"), sj("がっこう"), lookup).share,
            (std::vector<std::uint8_t>{2 | on, 2 | on}));
  // まな is a KUN stem, so its share has no flag, and ぶ keeps the one kana that is its own.
  EXPECT_EQ(word_shares(sj("学ぶ"), sj("まなぶ"), lookup).share, (std::vector<std::uint8_t>{2, 1}));
  // 々 takes over さ from 佐 along with the ON flag, though it has no entry of its own in the table.
  EXPECT_EQ(word_shares(sj("佐々"), sj("ささ"), lookup).share,
            (std::vector<std::uint8_t>{1 | on, 1 | on}));
  // まな would suit 学, but びや is no reading of 校, so the word as a whole does not split. The four
  // kana are still dealt out as 2 and 2, without ON flags.
  const Shares odd = word_shares(sj("学校"), sj("まなびや"), lookup);
  EXPECT_TRUE(odd.special);
  EXPECT_EQ(odd.share, (std::vector<std::uint8_t>{2, 2}));
}

}  // namespace
}  // namespace dict::worddic
