// The word lattice of a sentence: every dictionary word that starts at each character, and
// units for the runs no dictionary knows; the cheapest path through it gives the words.
#include "words/segmenter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

#include "dict/kana.h"
#include "sjislib/sjislib.h"
#include "words/numbers.h"

namespace words {

using formats::Code;
using formats::Codes;
using formats::WordClass;
using formats::WordEntry;
using formats::WordForm;

namespace {

enum Kind : std::uint8_t {
  kDictionary,
  kUser,
  kNumber,
  kKanji,  // a kanji no dictionary word covers: keeps the reading stage's reading
  kRun,    // a run of katakana, letters or digits
  kKana,   // a hiragana no dictionary word covers
  kOther,  // punctuation, symbols, blanks
  kGiven,  // a word the text gives with its reading
};

// Character classes as the reading stage gives them.
constexpr int kClassAscii = 2, kClassDigit = 5, kClassLatin = 6,
              kClassHiragana = 7, kClassKatakana = 8, kClassKanji = 11;
constexpr Code kSmallKa = 0x8395, kSmallKe = 0x8396;  // ヵ ヶ
constexpr Code kSmallTsu = 0x82C1;                     // っ

using dict::hira_to_kata;
using dict::is_continuative_ending;
using dict::is_glide;
using dict::is_hiragana;
using dict::kata_to_hira;
using dict::is_katakana;
using dict::kChoon;
using dict::kRepeat;

// A character that a word's reading is written over: kanji, and the marks that stand for one.
bool takes_reading(Code c) {
  return dict::is_kanji(c) || c == kRepeat || c == kSmallKa || c == kSmallKe || c == 0x8199;
}

// Kanji, katakana, letters and digits form words; a kanji after one of them belongs to them.
// So does a percent sign, which ends a number (15%増 ぞう).
bool forms_words(int cls, Code c) {
  constexpr Code kPercent = 0x8193;  // ％
  return cls == kClassKanji || cls == kClassKatakana || cls == kClassDigit || cls == kClassLatin ||
         c == kRepeat || c == kChoon || c == kPercent || c == '%' ||
         (c < 0x80 && std::isalnum(c));
}

// A set of characters as one bit per code, made when the program is compiled: asked at
// every position of every sentence.
class CodeSet {
 public:
  consteval explicit CodeSet(std::initializer_list<std::pair<Code, Code>> ranges) {
    for (const auto& [first, last] : ranges) {
      for (unsigned c = first; c <= last; ++c) bits_[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
  }
  bool has(Code c) const { return (bits_[c >> 6] >> (c & 63) & 1) != 0; }

 private:
  std::array<std::uint64_t, 1024> bits_{};
};

// The characters numbers are written with: digits of both widths and the kanji numerals.
constexpr CodeSet kNumberChars({{'0', '9'}, {0x824F, 0x8258}, {0x815A, 0x815A}, {0x88EA, 0x88EA},
                                {0x93F1, 0x93F1}, {0x8E4F, 0x8E4F}, {0x8E6C, 0x8E6C},
                                {0x8CDC, 0x8CDC}, {0x985A, 0x985A}, {0x8EB5, 0x8EB5},
                                {0x94AA, 0x94AA}, {0x8BE3, 0x8BE3}, {0x8F5C, 0x8F5C},
                                {0x9553, 0x9553}, {0x90E7, 0x90E7}, {0x969C, 0x969C},
                                {0x89AD, 0x89AD}, {0x929B, 0x929B}});

bool number_char(Code c) { return kNumberChars.has(c); }

// Closing quotes and brackets: the name or phrase they close is a word that a kanji right after
// them hangs on (「設定」内 ない, (ext2fs)上); after a quoted name a blank only sets it apart, as
// after a word of letters (`%B' 内), while after a bracket it may start a clause ((もしあれば) 次).
constexpr CodeSet kClosingQuotes({{'\'', '\''}, {'"', '"'}, {0x8166, 0x8166}, {0x8168, 0x8168},
                                   {0x8176, 0x8176}, {0x8178, 0x8178}});
constexpr CodeSet kClosingMarks({{')', ')'}, {']', ']'}, {'}', '}'}, {'\'', '\''}, {'"', '"'},
                                 {0x8166, 0x8166}, {0x8168, 0x8168}, {0x816A, 0x816A},
                                 {0x816C, 0x816C}, {0x816E, 0x816E}, {0x8170, 0x8170},
                                 {0x8172, 0x8172}, {0x8174, 0x8174}, {0x8176, 0x8176},
                                 {0x8178, 0x8178}, {0x817A, 0x817A}});

// Where what follows starts afresh: the marks that end a sentence or a clause and the opening
// brackets and quotes.
constexpr CodeSet kPauses({{'!', '!'}, {'(', '('}, {',', ','}, {'.', '.'}, {'?', '?'},
                           {'[', '['}, {'{', '{'}, {0x8141, 0x8144}, {0x8148, 0x8149},
                           {0x8165, 0x8165}, {0x8167, 0x8167}, {0x8169, 0x8169},
                           {0x816B, 0x816B}, {0x816D, 0x816D}, {0x816F, 0x816F},
                           {0x8171, 0x8171}, {0x8173, 0x8173}, {0x8175, 0x8175},
                           {0x8177, 0x8177}, {0x8179, 0x8179}});

Segmenter::OwnReading own_reading(const reading::MojiBuf& r) {
  Segmenter::OwnReading out;
  for (std::size_t i = 0; i + 1 < r.read.size(); i += 2) {
    if (r.read[i] < 0x81) break;
    out.kana[out.length++] = kata_to_hira(static_cast<Code>(r.read[i] << 8 | r.read[i + 1]));
  }
  return out;
}

// Levenshtein distance of two short readings.
int distance(std::span<const Code> a, std::span<const Code> b) {
  constexpr std::size_t kMax = 63;  // longer readings count as far apart as they differ in size
  if (a.size() > kMax || b.size() > kMax) return static_cast<int>(std::max(a.size(), b.size()));
  std::array<int, kMax + 1> row{};
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Whether `plain` is `said` with a sound spelt out that is said as っ: つ ち く or き before
// a voiceless kana (活火山 かつかざん beside かっかざん, 三角形 さんかくけい beside さんかっけい).
bool spelt_out(std::span<const Code> plain, std::span<const Code> said) {
  if (plain.size() != said.size()) return false;
  std::size_t at = plain.size();
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == said[i]) continue;
    if (at != plain.size()) return false;
    at = i;
  }
  if (at + 1 >= plain.size() || said[at] != kSmallTsu) return false;
  const Code p = plain[at], next = said[at + 1];
  const bool plain_sound = p == 0x82C2 || p == 0x82BF || p == 0x82AD || p == 0x82AB;  // つちくき
  // か..こ, さ..そ, た..と and ぱ..ぽ, without their voiced kana.
  const bool voiceless = (next >= 0x82A9 && next <= 0x82BB && (next & 1) == 1) ||
                         next == 0x82BD || next == 0x82BF || next == 0x82C2 || next == 0x82C4 ||
                         next == 0x82C6 ||
                         (next >= 0x82CF && next <= 0x82DB && (next - 0x82CF) % 3 == 0);
  return plain_sound && voiceless;
}

// Costs are in tenths, so that the preferences between the readings of one surface can be
// finer than those between words.
constexpr int kWordBase = 100;
constexpr int kPerCharacter = 20;
constexpr int kCommon = 30;
constexpr int kRareSingleKanji = 40;
constexpr int kRareCompound = 15;
constexpr int kOddSpelling = 60;
constexpr int kPhraseInKanji = 80;
constexpr int kNameOnly = 20;
constexpr int kWellBorne = -5;  // a name's bias where some 31 longer names or more hold it
// A suffix that is a noun too, standing where a noun stands but after no noun (see class_cost).
constexpr int kSuffixAsNoun = 5;
// What a suffix gains from a noun before it (see class_cost), given back after kana.
constexpr int kSuffixAfterKana = 10;
constexpr int kKanaSpellingCost = 5;
constexpr int kRareKanaWord = 20;
// What a rare kana word after a kanji or a katakana word pays for starting with a particle's
// kana: more than a common word one kana shorter gains over it by its length.
constexpr int kParticleFirst = 60;
constexpr int kUsuallyKanaCost = 15;
constexpr int kParticleSpelling = 100;
constexpr int kContraction = 30;
constexpr int kAdverbInKanji = 40;
constexpr int kConjunctionAfterWord = 40;
constexpr int kSuruAfterNoun = 50;
constexpr int kVerbAfterNoun = 40;
constexpr int kSingleBeforeKanji = 20;
constexpr int kNameBeforeTitle = 60;
constexpr int kNameAfterHonorific = 200;  // dearer than reading each kanji on its own
constexpr int kAdjectivalNounAsSubject = 20;
constexpr int kStemAsNoun = 10;
constexpr int kEuphony = 10;
constexpr int kCountBonus = 10;  // a count of numerals and a counter against a word
constexpr int kUserWord = -100000;  // a user's word is taken wherever it matches
constexpr int kFallbackKanji = 120;
constexpr int kUnreadKanji = 30;
constexpr int kFallbackKana = 60;  // dearer than any common kana word
constexpr int kKanaTextCost = 10;
constexpr int kHonorificAfterNoun = 10;
constexpr int kKanaAfterKanji = 40;
constexpr int kOrdinalCount = 10;
constexpr int kDictionaryCounter = 10;  // a counter the dictionary gives, against the reader's own
constexpr int kRunCost = 10;
constexpr int kOtherCost = 10;
constexpr int kBadConnection = 100;
constexpr int kAuxiliaryAfterParticle = 60;
constexpr int kNounAfterStemTaTe = 40;
constexpr int kStemBeforeParticle = 40;
constexpr int kInterjectionAfterWord = 60;
constexpr int kNoDistance = -1;  // a reading the reading stage's rules cannot be near to
constexpr int kNameOnShare = 4;

// Where a single kanji stands, as prefer() weighs its readings; kAfterWord (a kanji, katakana,
// letter or digit before it) is kept for longer surfaces too.
constexpr std::uint32_t kSingleKanji = 2, kAfterWord = 4, kAfterDigit = 8, kBeforeDigit = 16,
                        kBeforeKanji = 64;
// A surface that starts with a kanji right after another.
constexpr std::uint32_t kInsideKanji = 32;
// A surface that a title of address follows (さん, 様, 君, 氏, ちゃん, くん, さま).
constexpr std::uint32_t kBeforeTitle = 128;
// One of the endings of an adjective's stem follows (see kAdjectiveEndings).
constexpr std::uint32_t kBeforeAdjectiveEnding = 256;
// The particle が or を follows.
constexpr std::uint32_t kBeforeGaWo = 512;
// A kana of the t or d rows, な or の follows, before which a final に is said ん; or a katakana
// word, a unit counted (何パーセント なん).
constexpr std::uint32_t kBeforeDental = 1024;
// A single kanji right after a numeral (数百人, 何十人, 3人), which a counter counts.
constexpr std::uint32_t kAfterNumeral = 2048;
// ... and right after a kanji numeral, where nothing but a counter is a suffix: a number
// takes no suffix of other words (万博 ばんぱく, not 万 / 博).
constexpr std::uint32_t kAfterKanjiNumeral = 4096;
// A surface that ends in a kanji from which a word of the dictionary runs on into the kanji
// after it (頂 of 山の頂 before 上: 頂上).
constexpr std::uint32_t kWordAcross = 8192;
// A surface of kana that a kanji stands before (only asked of contractions: って after 上).
constexpr std::uint32_t kAfterKanji = 16384;
// The particle に, の or で follows, or a katakana word: what a noun stands before.
constexpr std::uint32_t kBeforeNounsNext = 32768;
// A single kanji after a particle, a pause or nothing: no clause or word stands before it for
// it to hang on (風に舞う).
constexpr std::uint32_t kAfterParticle = 65536;
// A single kanji before な, or before に with nothing before it: the endings of an adjectival
// noun, which a suffix such as 的 makes (的な; 的に where a line starts inside a word).
constexpr std::uint32_t kBeforeNa = 131072;
// A single kanji, no numeral itself, before digits or a kanji numeral: where a prefix of
// numbers stands (築十年, 約3分, 満二十歳).
constexpr std::uint32_t kBeforeNumber = 262144;
// A surface of kana in text without a kanji, as text for children and learners is written:
// only there do the kana spellings of common words written in kanji count (see formats::kKanaText).
constexpr std::uint32_t kInKanaText = 524288;
// ... where what stands before the kana may take them as its particle or ending (see
// takes_ending()).
constexpr std::uint32_t kTakesEnding = 1048576;
// A single kanji after a noun written in kanji or katakana and の, before a particle of place
// or comparison (上の方に, 電車の方が): the noun names whose side the kanji's word is, which is
// seldom a person spoken of with respect (see after_noun_no()).
constexpr std::uint32_t kAfterNounNo = 2097152;
// A single kanji after hiragana that end no particle: after a word written in kana (それぞれ,
// こども) or the ending of a form.
constexpr std::uint32_t kAfterKana = 4194304;
// A surface of hiragana of two or more, first a particle's kana, that a katakana word stands
// before (only asked of the rare kana words that start so: see word_cost(); set for no other
// surface, so that the costs remembered for the rest stay shared).
constexpr std::uint32_t kAfterKatakana = 8388608;
// A single kanji before a katakana: as before a kanji (kBeforeKanji), the next word starts
// right after it, with no particle or ending between.
constexpr std::uint32_t kBeforeKatakana = 16777216;
// A surface of kana right after て or で, the particle that joins a verb's form to what follows
// (only asked of kana surfaces).
constexpr std::uint32_t kAfterTe = 33554432;
// A surface of kana that starts with て or で right after a verb's stem or continuative as a
// kanji writes it (寝, 慣れ, 震え): there the kana are the particle that joins it (only set for
// such surfaces).
constexpr std::uint32_t kTeAfterStem = 67108864;
// A surface ending in hiragana that a hiragana follows that starts none of the endings a verb's
// irrealis or continuative takes, nor a particle a noun takes (the か of 強いか, not the の of
// お降りの際): no ichidan verb's stem stands there, neither as a verb nor as the noun it makes.
// (Only asked of surfaces that end in their okurigana, as the stems of kanji do: the costs
// remembered for the others stay shared.)
constexpr std::uint32_t kBeforeNoStemEnding = 134217728;
// A single kanji right after a kanji, a katakana or a noun of verbs' stems, the word of a
// compound it may end with a compound's voicing (更新日 こうしんび), but for a kanji with which it
// spells a common word; after letters or digits it counts what they stand for (n 日 にち, 2 組
// くみ).
constexpr std::uint32_t kAfterKanjiOrKatakana = 268435456;
// A surface of kana that starts what is said: the sentence, or right after a pause or an opening
// bracket, where no word stands before it to take its kana as a particle or an ending.
constexpr std::uint32_t kStartsClause = 536870912;
// A surface ending in the last kana of a godan verb's continuative but し that た or て follows,
// but for the た of たい (only asked of such surfaces, as those continuatives end: 下り before
// て). (だ and で after a continuative are the copula and the particle after the noun it makes:
// 割引きで.)
constexpr std::uint32_t kBeforeTaTe = 1073741824;
// A surface of kana right after を or が, which a verb's object and subject take: there a verb
// spelt in kana is as likely as in text written in kana (具をのせて, 気がすすまない; only set
// where the surface has such a verb). (Not after に, where the kana far likelier start a
// particle: にのみ, にはなれません.)
constexpr std::uint32_t kAfterWo = 2147483648;

// A set of hiragana, spelt in the source as a UTF-8 list so that it can be read, made into a
// bit mask by their place in the hiragana row when the program is compiled (U+3041 + k is
// Shift-JIS 0x829F + k).
struct KanaSet {
  std::uint64_t low = 0, high = 0;
  consteval explicit KanaSet(std::u8string_view hiragana) {
    for (std::size_t i = 0; i + 2 < hiragana.size() + 1; i += 3) {
      const unsigned u = (static_cast<unsigned>(hiragana[i] & 0x0F) << 12) |
                         (static_cast<unsigned>(hiragana[i + 1] & 0x3F) << 6) |
                         static_cast<unsigned>(hiragana[i + 2] & 0x3F);
      const unsigned k = u - 0x3041;
      if (k < 64) low |= std::uint64_t{1} << k;
      else high |= std::uint64_t{1} << (k - 64);
    }
  }
  bool has(Code c) const {
    if (c < 0x829F || c > 0x82F1) return false;
    const unsigned k = c - 0x829FU;
    return k < 64 ? (low >> k & 1) != 0 : (high >> (k - 64) & 1) != 0;
  }
};

constexpr KanaSet kParticleKana(u8"のがはにをでともへや");
// The last kana of a godan verb's continuative that no た or て follows: all but し (話して).
constexpr KanaSet kGodanContinuative(u8"いきぎちにびみり");
// ... and the kana that start the endings of a verb's forms (て, た, だ).
constexpr KanaSet kParticleOrEnding(u8"のがはにをでともへやてただ");
// The same but for に and で, which are okurigana too (死に, 出で).
constexpr KanaSet kParticleInside(u8"のがはをともへや");
// 高い 高く 高かった 高ければ 高さ 高そう 高すぎる 高み 高げ 高め
constexpr KanaSet kAdjectiveEndings(u8"いくかけさそすみげめ");
constexpr KanaSet kDentals(u8"たちつてとだぢづでどなの");  // not に: 何に なにに
constexpr KanaSet kAfterIrrealis(u8"なずぬねれらせさし");  // ない ず ぬ ねば れる られる せる される しめる
constexpr KanaSet kAfterContinuative(u8"またてだでそなにやすつ");
constexpr KanaSet kNegativeSecond(u8"いくかけ");  // ない なく なかっ なけれ
// The honorific prefixes' kana.
constexpr Code kGo = 0x82B2, kO = 0x82A8;  // ご お
constexpr Code kNa = 0x82C8, kTe = 0x82C4, kGa = 0x82AA, kWo = 0x82F0, kNi = 0x82C9,
               kNo = 0x82CC, kDe = 0x82C5, kRa = 0x82E7, kN = 0x82F1, kKa = 0x82A9;
// The particles of a place or a comparison (上の方に, 電車の方が).
constexpr KanaSet kPlaceParticles(u8"にへでがをか");
constexpr KanaSet kSuruKana(u8"さしすせ");

// What the connection costs ask of the character a word starts with, worked out once per position.
enum NextBit : std::uint16_t {
  kNextAfterIrrealis = 1 << 0,      // ない ず ぬ ねば れる られる せる される しめる
  kNextAfterContinuative = 1 << 1,  // ます た て たい ながら そう にくい やすい すぎる つつ
  kNextHiragana = 1 << 2,
  kNextTaTe = 1 << 3,               // た て だ で, after a sound change
  kNextBa = 1 << 4,                 // ば, after a conditional
  kNextKanji = 1 << 5,
  kNextSuru = 1 << 6,               // さ し す せ, where する's forms start
  kNextDeDa = 1 << 7,               // で だ なら, the copula
};

std::uint16_t next_bits(Code c, Code after) {
  std::uint16_t bits = 0;
  if (kAfterIrrealis.has(c)) bits |= kNextAfterIrrealis;
  // After a continuative な starts ながら or なさい; ない, なく, なかっ, なけれ are the negative,
  // which follows the irrealis (来ない こない, not きない).
  const bool negative = c == kNa && kNegativeSecond.has(after);
  if (kAfterContinuative.has(c) && !negative) bits |= kNextAfterContinuative;
  if (is_hiragana(c)) bits |= kNextHiragana;
  if (c == 0x82BD || c == 0x82C4 || c == 0x82BE || c == 0x82C5) bits |= kNextTaTe;
  if (c == 0x82CE) bits |= kNextBa;
  if (takes_reading(c)) bits |= kNextKanji;
  if (kSuruKana.has(c)) bits |= kNextSuru;
  // The copula's forms: だ, で (である, でした) and なら (学生ならば).
  if (c == 0x82C5 || c == 0x82BE || (c == kNa && after == kRa)) bits |= kNextDeDa;
  return bits;
}

// An edge as the word after another: what its class asks of the word before.
enum LeftBit : std::uint8_t {
  kLeftDictionary = 1 << 0,
  kLeftParticleOrSuffix = 1 << 1,  // cannot start a sentence
  kLeftNounOrName = 1 << 2,
  kLeftVerb = 1 << 3,
  kLeftSuffix = 1 << 4,            // a suffix or a counter
  kLeftAuxiliary = 1 << 5,
  kLeftIntransitive = 1 << 6,      // a verb that takes no object; on no verb, an interjection
  kLeftNounNext = 1 << 7,          // what a prefix may stand before
};
constexpr bool interjection(std::uint8_t left) {
  return (left & (kLeftVerb | kLeftIntransitive)) == kLeftIntransitive;
}

// An edge as the word before another: its form (the low three bits) and what it is.
constexpr std::uint8_t kRightForm = 0x07;
// The form bits no conjugated form has: a particle, but for the て that joins a verb's form to
// what follows (see connect_cost).
constexpr std::uint8_t kRightParticle = 0x07;
static_assert(static_cast<std::uint8_t>(WordForm::stem) < kRightParticle);
enum RightBit : std::uint8_t {
  kRightDictionary = 1 << 3,
  kRightNounLike = 1 << 4,
  kRightNounWithoutSuru = 1 << 5,  // a noun EDICT does not tag vs, a name
};
// Without kRightNounLike, the bit that says a word takes no する marks an adjectival noun.
constexpr std::uint8_t kRightAdjectivalNoun = kRightNounWithoutSuru;
// The two high bits say one more thing of a few kinds of word.
constexpr std::uint8_t kRightMark = 3 << 6;
constexpr std::uint8_t kRightWo = 1 << 6;      // the particle を
constexpr std::uint8_t kRightPrefix = 2 << 6;
constexpr std::uint8_t kRightPlainNoun = 3 << 6;  // a noun, name or pronoun that is no adverb
// The same bits on an adjectival noun, which is no noun: one that takes する.
constexpr std::uint8_t kRightAdjectivalSuru = 3 << 6;

// `te`: the particle て, which joins the forms of verbs and adjectives as the auxiliaries do
// (下りて is 下り おり / て; after the noun 下り くだり a て is no Japanese).
std::uint8_t left_bits(Kind kind, WordClass cls, WordForm form, std::uint16_t tags, bool te) {
  std::uint8_t bits = 0;
  const bool dictionary = kind == kDictionary;
  if (kind == kKanji || kind == kRun || kind == kNumber || kind == kGiven) bits |= kLeftNounNext;
  if (!dictionary) return bits;
  bits |= kLeftDictionary;
  switch (cls) {
    case WordClass::particle: bits |= kLeftParticleOrSuffix | (te ? kLeftAuxiliary : 0); break;
    case WordClass::suffix:
      // A suffix that is a noun too (様 よう) also stands after a clause, as a noun does: a
      // suffix and a noun at once.
      bits |= kLeftParticleOrSuffix | kLeftSuffix | kLeftNounNext |
              ((tags & formats::kAlsoNoun) ? kLeftNounOrName : 0);
      break;
    case WordClass::counter: bits |= kLeftSuffix | kLeftNounNext; break;
    case WordClass::noun: bits |= kLeftNounOrName | kLeftNounNext; break;
    case WordClass::name: bits |= kLeftNounOrName | kLeftNounNext; break;
    case WordClass::numeral: bits |= kLeftNounNext; break;
    case WordClass::verb:
      // する's forms join nouns as the auxiliaries join verbs.
      bits |= kLeftVerb | ((tags & formats::kSuru) ? kLeftAuxiliary : 0);
      // Another verb's continuative stands as a noun after the honorific prefix (お待ちください,
      // お手数をおかけします is お / かけ / し / ます).
      if (!(tags & formats::kSuru) && (form == WordForm::continuative || form == WordForm::stem)) {
        bits |= kLeftNounNext;
      }
      if ((tags & formats::kIntransitive) && !(tags & formats::kTransitive)) {
        bits |= kLeftIntransitive;
      }
      break;
    case WordClass::auxiliary: bits |= kLeftAuxiliary; break;
    // (One that is a noun too stands where a noun does: をご覧ください.)
    case WordClass::interjection:
      if (!(tags & formats::kAlsoNoun)) bits |= kLeftIntransitive;
      break;
    default: break;
  }
  return bits;
}

std::uint8_t right_bits(Kind kind, WordClass cls, WordForm form, std::uint16_t tags, bool wo,
                        bool te) {
  if (kind == kKanji || kind == kRun || kind == kNumber || kind == kGiven) return kRightNounLike;
  if (kind != kDictionary) return 0;
  std::uint8_t bits = kRightDictionary | static_cast<std::uint8_t>(form);
  switch (cls) {
    case WordClass::noun:
      bits |= kRightNounLike;
      if (!(tags & formats::kTakesSuru)) bits |= kRightNounWithoutSuru;
      if (!(tags & formats::kAdverbial)) bits |= kRightPlainNoun;
      break;
    case WordClass::name: bits |= kRightNounLike | kRightNounWithoutSuru | kRightPlainNoun; break;
    // A pronoun takes する as its object, the を that speech drops (何する, 何しよう なに).
    case WordClass::pronoun: bits |= kRightNounLike | kRightPlainNoun; break;
    case WordClass::numeral:
    case WordClass::suffix: bits |= kRightNounLike; break;
    // A counter counts what is done, it is no deed to do: する after it is no verb of it
    // (ほど回して is 回し まわし / て, not 回 かい and して). (Suffixes make nouns that take
    // する: 問題視する, 自動化する.)
    case WordClass::counter:
      bits |= kRightNounLike | ((tags & formats::kTakesSuru) ? 0 : kRightNounWithoutSuru);
      break;
    // One EDICT tags vs takes する as a noun does (無理する, 安心する).
    case WordClass::adjectival_noun:
      bits |= kRightAdjectivalNoun | ((tags & formats::kTakesSuru) ? kRightAdjectivalSuru : 0);
      break;
    case WordClass::particle:
      if (wo) bits |= kRightWo;
      if (!te) bits |= kRightParticle;
      break;
    case WordClass::prefix: bits |= kRightPrefix; break;
    // An adjective's bare stem takes the suffixes that make nouns of it as an adjectival noun
    // does (多さ おおさ, 高さ, 美しさ).
    case WordClass::adjective:
      if (form == WordForm::stem) bits |= kRightAdjectivalNoun;
      break;
    default: break;
  }
  return bits;
}

// The cost of one word following another, from what each is (right: the word before, left:
// the word after) and the character the second starts with.
int connect_cost(std::uint8_t right, std::uint8_t left, std::uint16_t next) {
  int c = 0;
  if (right & kRightDictionary) {
    // An interjection starts what is said: at the start, after a pause or a mark. Right after
    // a word the kana are likelier another word's (しておいて is して / おい 置い / て, not the
    // call おい).
    if (interjection(left)) c += kInterjectionAfterWord;
    // Auxiliaries follow the forms of verbs and adjectives, and the copula nouns and particles
    // too (からだ, のです): after a particle ます, たい or た are no Japanese (散歩をします is
    // し する's / ます, not the particle し; になりたい なり 成る's). (ない is an adjective's
    // too, 時間がない; the て of a verb's form takes た, 起きてた.)
    if ((right & kRightForm) == kRightParticle && (left & kLeftAuxiliary) &&
        !(left & kLeftVerb) && (next & kNextAfterContinuative) && !(next & kNextDeDa)) {
      c += kAuxiliaryAfterParticle;
    }
    // A stem says what must follow it.
    switch (static_cast<WordForm>(right & kRightForm)) {
      case WordForm::irrealis:
        if (!(next & kNextAfterIrrealis)) c += kBadConnection;
        break;
      case WordForm::continuative:
        // ます た て ..., a verb after it, or a pause
        if ((next & kNextHiragana) && !(next & kNextAfterContinuative)) c += 40;
        if (left & kLeftNounOrName) c += (next & kNextTaTe) ? kNounAfterStemTaTe : 20;
        // A verb after a stem makes a compound verb (読み始める), never with する's forms
        // written in kana (話し / した is 話し / た: した is する's, which follows nouns). Other
        // verbs in kana follow it as the auxiliaries do (行きなさい, 読みきる, 食べすぎる).
        if ((left & kLeftVerb) && (left & kLeftAuxiliary) && !(next & kNextKanji)) c += 40;
        break;
      case WordForm::sound_change:
        // It takes た or て (and the particles made of them, たら, ても), never a noun that
        // starts with their kana (分かってい is 分かっ / て / い, not the noun てい).
        if (!(next & kNextTaTe) || (left & kLeftNounOrName)) c += kBadConnection;
        break;
      case WordForm::conditional:
        // Before anything but ば it is the imperative, which ends what is said: it never runs
        // into a kanji (経て大学 is 経 へ / て, not 経て たて, 経つ's).
        if (!(next & kNextBa)) c += (next & kNextKanji) ? kBadConnection : 40;
        break;
      case WordForm::volitional:  // 読もう 食べろ: complete words
        break;
      case WordForm::stem:
        // An ichidan verb's stem is its continuative too, which may end a clause before a
        // pause or the end of a line (用い、 もちい); before a kanji it makes no word. (An
        // adjective's stem takes only its endings: see kBeforeAdjectiveEnding.)
        if (!(next & kNextHiragana)) c += (next & kNextKanji) ? kBadConnection : 20;
        // As the continuative it is, it takes a noun seldom (されていない is され / て / い /
        // ない, not the noun てい), least of all one in the kana of た or て, which are its
        // endings (震えていたが is い / た / が, not the noun たが).
        if (left & kLeftNounOrName) c += (next & kNextTaTe) ? kNounAfterStemTaTe : 20;
        break;
      case WordForm::base:
        break;
    }
  }
  return c;
}

// The part of the cost that hangs on what the two words are rather than on a stem's form.
int class_cost(std::uint8_t right, std::uint8_t left, std::uint16_t next) {
  int c = 0;
  const bool noun_like = (right & kRightNounLike) != 0;
  if (left & kLeftDictionary) {
    // する and its forms follow nouns that take する (勉強した); after another noun the same
    // kana are likelier the end of a verb (話 / した is 話し / た).
    const bool adjectival_suru =
        (right & (kRightNounLike | kRightAdjectivalNoun | kRightMark)) ==
        (kRightAdjectivalNoun | kRightAdjectivalSuru);
    if ((left & kLeftVerb) && (next & kNextSuru) && (right & kRightNounWithoutSuru) &&
        !adjectival_suru) {
      c += 30;
    }
    // After one that does, the two are one verb of the dictionary's (表示する, vs) that the
    // convention writes as two words: they cost no more than one would (一覧 / 表示 / し, not
    // 一覧表 / 示し).
    const bool suru = (left & kLeftVerb) && (left & kLeftAuxiliary);
    if (suru && ((noun_like && !(right & kRightNounWithoutSuru)) || adjectival_suru)) {
      c -= kSuruAfterNoun;
    }
    // An object with を goes with a verb that takes one: を行った is おこなった (行う, vt),
    // not いった (行く, vi).
    if ((left & kLeftIntransitive) && (right & kRightMark) == kRightWo) c += 30;
    // A verb of kanji right after a noun is no Japanese but for the nouns that stand as
    // adverbs (今来た, 毎日使う): a noun takes a particle before its verb, and what is written
    // together is one word (一覧表示し is 一覧 / 表示 / し, not 一覧表 / 示し).
    if ((left & kLeftVerb) && (next & kNextKanji) && noun_like &&
        (right & kRightMark) == kRightPlainNoun) {
      c += kVerbAfterNoun;
    }
    // A suffix needs a word to hang on; after a noun it is the likelier reading of a single
    // kanji (外 がい in 予想外, 的 てき).
    // An adjectival noun takes the suffixes of kana that make nouns of it (愚かさ, 静かさ).
    const bool adjectival = (right & (kRightNounLike | kRightAdjectivalNoun)) == kRightAdjectivalNoun;
    // One that is a noun too may follow what a noun follows (示される様に is よう, not さま).
    if (left & kLeftSuffix) {
      // After anything else such a suffix is a noun of its second sense: the word that is a
      // noun first (末 すえ beside まつ after の) is the likelier.
      c += noun_like || (adjectival && !(next & kNextKanji)) ? -10
           : (left & kLeftNounOrName)                        ? kSuffixAsNoun
                                                             : 40;
    }
    // Auxiliaries follow the forms of verbs and adjectives; after a noun only the copula
    // (た, ない, ます after a noun are no Japanese: 今来た is 今 / 来 き / た).
    if ((left & kLeftAuxiliary) && !(left & kLeftVerb) && noun_like && !(next & kNextDeDa)) c += 60;
  }
  // A prefix stands before a noun, a name or a number, never a suffix, which hangs on a word
  // (お越しください is お / 越し こし, not the suffix 越し ごし).
  if ((right & kRightMark) == kRightPrefix &&
      (!(left & kLeftNounNext) ||
       (left & (kLeftSuffix | kLeftParticleOrSuffix)) == (kLeftSuffix | kLeftParticleOrSuffix))) {
    c += 40;
  }
  return c;
}

// Every cost of a word following another, worked out once from the two functions above: the
// path asks it for every pair of neighbouring words. The stems' part reads only the low half
// of `right`, four bits of `left` and the six low bits of `next` with the copula's; the
// classes' part the high half of
// `right`, `left` and the three high bits of `next` (a kanji, する's kana, the copula).
class ConnectionTable {
 public:
  ConnectionTable() {
    static_assert(kLeftNounOrName == 4 && kLeftVerb == 8 && kLeftAuxiliary == 32 &&
                  kLeftIntransitive == 64 && kNextKanji == 32 && kNextSuru == 64 &&
                  kNextDeDa == 128 && kRightNounLike == 16);
    for (unsigned r = 0; r < 16; ++r) {
      for (unsigned n = 0; n < 128; ++n) {
        for (unsigned l = 0; l < 16; ++l) {
          stems_[(n << 4 | l) << 4 | r] = static_cast<std::int16_t>(connect_cost(
              static_cast<std::uint8_t>(r),
              static_cast<std::uint8_t>((l & 3u) << 2 | (l >> 2 & 1u) << 5 | (l >> 3) << 6),
              static_cast<std::uint16_t>((n & 0x3Fu) | (n >> 6) << 7)));
        }
      }
      for (unsigned l = 0; l < 256; ++l) {
        for (unsigned n = 0; n < 8; ++n) {
          classes_[(l << 3 | n) << 4 | r] = static_cast<std::int16_t>(class_cost(
              static_cast<std::uint8_t>(r << 4), static_cast<std::uint8_t>(l),
              static_cast<std::uint16_t>(n << 5)));
        }
      }
    }
  }

  // The costs of every word before one that starts so (`left`, `next`), by that word's `right`:
  // its low half indexes the first row, its high half the second. Each row is 16 costs side by
  // side, so that the words before one word are weighed from a cache line or two.
  struct Rows {
    const std::int16_t* stems;
    const std::int16_t* classes;
    int cost(std::uint8_t right) const { return stems[right & 0x0Fu] + classes[right >> 4]; }
  };
  Rows rows(std::uint8_t left, std::uint16_t next) const {
    const unsigned n = (next & 0x3Fu) | (next >> 7 & 1u) << 6;
    return {&stems_[(n << 4 | (left >> 2 & 3u) | (left >> 5 & 3u) << 2) << 4],
            &classes_[(unsigned{left} << 3 | (next >> 5 & 7u)) << 4]};
  }

 private:
  std::array<std::int16_t, 16 * 128 * 16> stems_{};
  std::array<std::int16_t, 16 * 256 * 8> classes_{};
};

const ConnectionTable& connections() {
  static const ConnectionTable table;
  return table;
}

// The end of a sentence meets the word before as a noun would that starts with no character.
constexpr std::uint8_t kLeftEnd = kLeftDictionary | kLeftNounOrName | kLeftNounNext;

int end_cost(std::uint8_t right) { return connect_cost(right, kLeftEnd, 0); }

// A particle, a suffix or a counter hangs on a word before it: none starts a sentence (人は is
// ひと, not the counter にん).
int start_cost(std::uint8_t left) { return (left & (kLeftParticleOrSuffix | kLeftSuffix)) ? 30 : 0; }

// The entry whose reading is entry k's with one kana more, of the same word (class and form),
// where that longer reading splits over the kanji; none when there is no such entry.
std::optional<std::size_t> longer_reading(const formats::WordDictionary& dic,
                                          std::span<const WordEntry> entries, std::size_t k) {
  const auto r = dic.reading(entries[k]);
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const WordEntry& o = entries[j];
    if (j == k || (o.flags & formats::kSpecialReading) || o.word_class != entries[k].word_class ||
        o.form != entries[k].form) {
      continue;
    }
    const auto longer = dic.reading(o);
    if (longer.size() != r.size() + 1) continue;
    std::size_t same = 0;
    while (same < r.size() && r[same] == longer[same]) ++same;
    if (std::equal(r.begin() + static_cast<std::ptrdiff_t>(same), r.end(),
                   longer.begin() + static_cast<std::ptrdiff_t>(same) + 1)) {
      return j;
    }
  }
  return std::nullopt;
}

// Whether a word's shares are all its kanji's Chinese readings, and whether any is.
bool all_chinese(std::span<const std::uint8_t> shares) {
  return std::all_of(shares.begin(), shares.end(),
                     [](std::uint8_t sh) { return (sh & formats::kOnShare) != 0; });
}
bool any_chinese(std::span<const std::uint8_t> shares) {
  return std::any_of(shares.begin(), shares.end(),
                     [](std::uint8_t sh) { return (sh & formats::kOnShare) != 0; });
}

// Whether entry k's reading is another entry's of the same word with one kana left out (see
// longer_reading()).
bool shortened(const formats::WordDictionary& dic, std::span<const WordEntry> entries,
               std::size_t k) {
  return longer_reading(dic, entries, k).has_value();
}


}  // namespace

Segmenter::Segmenter(const formats::WordDictionary& dictionary,
                     const formats::WordDictionary* user)
    : dictionary_(dictionary), user_(user) {}

int Segmenter::word_cost(const WordEntry& e, std::size_t at, bool has_kanji,
                         std::uint32_t context, bool derived) const {
  const std::size_t len = e.surface_length;
  int c = kWordBase - kPerCharacter * static_cast<int>(len);
  const bool common = (e.flags & formats::kPriority) != 0;
  if (common) c -= kCommon;
  if (len == 1 && has_kanji && !common) c += kRareSingleKanji;
  // A rare compound pays a little for it, so that two common words it could also be read as
  // keep their place (今来た is 今 / 来 / た, not 今来 こんらい / た); not one derived from a
  // common word (see add_dictionary_edges).
  if (len > 1 && has_kanji && !common && !derived && !(e.flags & formats::kFromNames)) {
    c += kRareCompound;
  }
  // One derived from a count (一軒家 いっけんや of 一軒) is as sure as the count the number
  // reader gives, which costs that much less than a word (see add_number_edges()).
  if (derived && number_char(codes_[at]) && !(e.flags & formats::kFromNames)) c -= kCountBonus;
  if (e.flags & formats::kIrregular) c += kOddSpelling;
  // A phrase is several words run together: the text's own words should win where they
  // fit (時間がない, not 時 間がない), most of all where the phrase ends in kana, which is
  // where a particle or an ending hangs on.
  // So is a name spelt with a hiragana at its end (水の, a place): names are written in kanji,
  // and the text far likelier holds a word and its particle (水 / の).
  const bool kana_ended_name =
      (e.flags & formats::kFromNames) && is_hiragana(codes_[at + len - 1]);
  const bool phrase = (e.flags & formats::kPhrase) != 0 || e.word_class == WordClass::expression ||
                      e.word_class == WordClass::interjection || kana_ended_name;
  // A common expression of one kanji and a kana (実は じつは) is one word: the kanji's own
  // word and a particle would read it otherwise. (An adverb spelt as a noun and に is
  // marked a phrase so that it does not win: 外に is そと / に.)
  const bool fused = len == 2 && common && e.word_class == WordClass::expression &&
                     takes_reading(codes_[at]);
  // A phrase ends with a word: where a word of the dictionary runs on from its last kanji
  // into the kanji after it, that word is the likelier, unless the phrase is a common one,
  // which stands as written (山の頂上 is 山 / の / 頂上, not 山の頂 / 上; その後 そのご).
  const bool cut_kanji = !common && (context & kWordAcross);
  if (phrase && has_kanji && (!takes_reading(codes_[at + len - 1]) || cut_kanji) && !fused) {
    c += kPhraseInKanji;
  } else if (phrase) {
    c += kPhraseInKanji / 4;
  }
  // A rare word in whose spelling a particle follows its first kanji (真となり まとなり, 年より
  // としより) is far likelier the kanji's word and the particle in text (真 / と / なり, 終了年 /
  // より). (Of the particles of two kana only より: から is an adjective's ending too, 遠からず.)
  constexpr Code kYo = 0x82E6, kRi = 0x82E8;
  const bool yori = len >= 3 && codes_[at + 1] == kYo && codes_[at + 2] == kRi;
  if (!common && has_kanji && len >= 3 && takes_reading(codes_[at]) &&
      (kParticleInside.has(codes_[at + 1]) || yori)) {
    c += kPhraseInKanji / 2;
  }
  // So is a rare word of a numeral and a particle's kana: the number and the particle (四分の
  // 一に is 一 いち / に, not the adverb 一に いつに).
  if (!common && len == 2 && number_char(codes_[at]) && takes_reading(codes_[at]) &&
      kParticleKana.has(codes_[at + 1])) {
    c += kPhraseInKanji / 2;
  }
  if (e.flags & formats::kFromNames) {
    // (Not a name many people bear, read so by the full names of the names dictionary that
    // hold it: it is as likely as a rare word of the same spelling, 大輔 だいすけ beside the
    // old title だゆう.)
    // Nor one whose spelling starts with a numeral, which is likelier a number (二三 にさん,
    // not the name ふみ).
    if (e.bias > kWellBorne || number_char(codes_[at])) c += kNameOnly;
    // So does a name: where a word runs on from its last kanji into the next, the word is the
    // likelier (無通信 is 無 / 通信, not the place 無通 / 信).
    if (context & kWordAcross) c += kPhraseInKanji / 2;
    // A name spelt with a numeral first and read as no kanji of it is read (四月一日 わたぬき,
    // 九十九 つくも): in running text the numerals are far likelier a number and its counters
    // (四月一日 しがつついたち), which the number reader gives. Not where the name holds more
    // than a number and its counter (五十嵐 いがらし): no number is read there.
    if ((e.flags & formats::kSpecialReading) && takes_reading(codes_[at]) &&
        number_char(codes_[at])) {
      const auto number = read_number(std::span<const Code>(codes_).subspan(at, len), 0);
      if (number && (number->length == len || number->counter > 0)) c += kNameOnly;
    }
  }
  // A word that starts with a small っ or an ん is a contraction of speech (って, っけ, んで):
  // in text a っ or ん after a kanji is far likelier the sound change of the verb before it
  // (行って, 並んで).
  // After a kanji that the verb could start, the verb's form wins all the more (上って is
  // 上っ のぼっ / て, not 上 うえ / って).
  if (codes_[at] == kSmallTsu || codes_[at] == kN) {
    c += kContraction + ((context & kAfterKanji) ? kContraction : 0);
  }
  // (Not a particle's: kana are how particles are written, 等 など as much as any.)
  if ((e.flags & formats::kKanaSpelling) && e.word_class != WordClass::particle) {
    c += kKanaSpellingCost;
  }
  // In text written in kana a word written in kanji is spelt out, but its run of hiragana holds
  // the particles and endings as before: one that would take a particle or the て or た of a
  // verb's form away from the word before it (破壊 はかい of おとうさんはかいしゃに, 体 てい of
  // まっています), the し of する from a noun (子弟 してい of 説明しています), or the counter
  // つ from a number (角 つの of 4 つの), is the less likely.
  if (e.tags & formats::kKanaText) {
    c += kKanaTextCost + ((context & kTakesEnding) ? kKanaTextCost * 2 : 0);
  }
  // A run of hiragana holds particles, endings and auxiliaries far more often than a rare word
  // spelt in it (していない is し / て / い / ない, not し / てい 体 / ない), unless kana are
  // how the word is usually written (ような). Two kana are a particle and an ending, or
  // two particles, all the more often than a rare word that does not conjugate (向いていない:
  // not the noun てい; 買ったの, not the phrase たの; がないか, not the particle がな). (A verb
  // of two kana is one that follows a verb's て as いる does: てる, the short ている.)
  if (!common && !has_kanji && len > 1 && is_hiragana(codes_[at]) &&
      is_hiragana(codes_[at + len - 1]) &&
      !(e.flags & (formats::kKanaSpelling | formats::kUsuallyKana))) {
    const bool conjugates = e.word_class == WordClass::verb || e.word_class == WordClass::adjective;
    c += len == 2 && !conjugates ? 2 * kRareKanaWord : kRareKanaWord;
    // Most of all one that would take the て after a verb's stem (慣れていない, 寝ていない: not
    // the noun てい).
    if (!conjugates && (context & kTeAfterStem)) c += kRareKanaWord;
  }
  // So does a rare word of one kana that would be that て itself (坂道を下りて is 下り おり / て,
  // not the noun 下り and a verb's stem て).
  if (!common && !has_kanji && len == 1 && (context & kTeAfterStem)) c += kRareKanaWord;
  // Nor, right after a kanji or a katakana word, a rare word usually written in kana that
  // starts with a particle's kana: 外はもう is 外 / は / もう, not 食む's はもう; デフォルトは
  // いずれか, not 這いずる's はいずれ.
  if (!common && !has_kanji && len > 1 && (context & (kAfterKanji | kAfterKatakana)) &&
      kParticleKana.has(codes_[at]) &&
      (e.flags & (formats::kKanaSpelling | formats::kUsuallyKana))) {
    c += kParticleFirst;
  }
  if ((e.flags & formats::kUsuallyKana) && has_kanji) {
    c += kUsuallyKanaCost;
    // A word usually written in kana, spelt as one kanji and a particle (彼の あの, 其の):
    // the text far likelier holds the kanji's own word and the particle (彼 / の かれ / の).
    if (len == 2 && takes_reading(codes_[at]) && kParticleKana.has(codes_[at + 1])) {
      c += kParticleSpelling;
    }
  }
  return c;
}

void Segmenter::add_dictionary_edges(const formats::WordDictionary& dic, std::size_t at,
                                     bool user) {
  const auto text = std::span<const Code>(codes_).subspan(at);
  const bool after_go = !user && at > 0 && codes_[at - 1] == kGo;
  const bool kana_first = !user && is_hiragana(codes_[at]);
  auto push = [&](std::size_t length, const WordEntry* entry, Edge::Info info, int cost) -> Edge& {
    Edge& edge = edges_.emplace_back();
    edge.start = static_cast<std::uint32_t>(at);
    edge.length = static_cast<std::uint32_t>(length);
    edge.entry = entry;
    edge.info = info;
    edge.source = &dic;
    edge.kind = user ? kUser : kDictionary;
    edge.cost = cost;
    const std::size_t end = at + length;
    // A noun made of verbs' stems (読み込み, 割り当て: two kanji or more and one kana of a
    // continuative after the last) is a word before what follows it, as one that ends in a
    // kanji is; 同じ, 全て and 両方とも are not such nouns.
    if (!user && info.word_class == WordClass::noun && length > 2 &&
        is_continuative_ending(codes_[end - 1]) && takes_reading(codes_[end - 2]) &&
        takes_reading(codes_[at])) {
      std::size_t kanji = 0;
      for (std::size_t i = at; i < end; ++i) kanji += takes_reading(codes_[i]) ? 1 : 0;
      if (kanji >= 2) noun_ends_[end] = 1;
    }
    return edge;
  };
  // What the honorific's kana say of the words of a surface, pushed from `from` on, apart from
  // the costs remembered by context, which do not hold the characters around the surface.
  // ご makes polite words of Chinese ones (ご盛栄, ご注文): it never stands before a name, whose
  // reading would take the kanji's away (ご盛栄 is no ご and the name もりひで). Nor does a rare
  // word of kana end in the honorific's kana right before a kanji: there they are the honorific
  // (早めにお越し is に / お / 越し, not the bird にお and the suffix ごし).
  // And a word spelt with a particle after its first kanji (間に合わせる) starts no word right
  // after a kanji with which that kanji starts one (時間に合わせて is 時間 / に / 合わせ, not 時
  // とき and 間に合わせ).
  auto touch_up = [&](std::size_t length, std::size_t from) {
    const std::size_t end = at + length;
    const bool honorific_last = kana_first && length >= 2 && end < codes_.size() &&
                                (codes_[end - 1] == kO || codes_[end - 1] == kGo) &&
                                takes_reading(codes_[end]);
    const bool cuts_word = !user && length >= 3 && at > 0 && across_[at] &&
                           takes_reading(codes_[at]) && kParticleKana.has(codes_[at + 1]);
    if (!after_go && !honorific_last && !cuts_word) return;
    for (std::size_t i = from; i < edges_.size(); ++i) {
      Edge& e = edges_[i];
      if (after_go && e.info.word_class == WordClass::name) e.cost += kNameAfterHonorific;
      if (honorific_last && !(e.entry->flags & formats::kPriority)) e.cost += kParticleFirst;
      if (cuts_word) e.cost += kSingleBeforeKanji;
    }
  };
  // Whether the surface so far holds a kanji, and the reading stage's kana for it: surfaces
  // come shortest first, so both grow one character at a time.
  std::size_t kanji = 0;
  std::size_t grown = 0;
  own_.clear();
  const std::uint32_t inside_kanji =
      at > 0 && takes_reading(codes_[at]) && takes_reading(codes_[at - 1]) ? kInsideKanji : 0;
  const bool after_word = after_word_at(at);
  const bool kana_after_kanji =
      at > 0 && !takes_reading(codes_[at]) && takes_reading(codes_[at - 1]);
  const bool kana_after_katakana =
      at > 0 && kParticleKana.has(codes_[at]) && is_katakana(codes_[at - 1]);
  const bool kana_after_te = at > 0 && (codes_[at - 1] == kTe || codes_[at - 1] == kDe);
  const bool starts_clause = at == 0 || kPauses.has(codes_[at - 1]) || codes_[at - 1] == ' ';
  const bool te_after_stem =
      (codes_[at] == kTe || codes_[at] == kDe) && at > 0 &&
      (takes_reading(codes_[at - 1]) ||
       (at > 1 && is_continuative_ending(codes_[at - 1]) && takes_reading(codes_[at - 2])));
  CostMemo::Key key{};
  // The entries of the surface one character shorter (劇作 of 劇作家), kept unread: whether
  // one is a common word is asked only where a surface is weighed, so that a surface met
  // again still reads none of its entries.
  std::span<const WordEntry> shorter, last;
  std::size_t last_length = 0;
  // A surface weighed before in the same context goes on the lattice as it came out then.
  auto remembered = [&](std::size_t length, std::span<const WordEntry> entries) {
    shorter = last_length + 1 == length ? last : std::span<const WordEntry>();
    last = entries;
    last_length = length;
    for (; grown < length; ++grown) {
      kanji += takes_reading(codes_[at + grown]) ? 1 : 0;
      const auto& r = own_readings_[at + grown];
      own_.insert(own_.end(), r.kana.begin(), r.kana.begin() + r.length);
    }
    if (user) return false;
    // Only a surface with kanji is weighed by what stands around it (see prefer()), and one
    // of kana by whether a kanji stands before it (see word_cost() and below).
    std::uint32_t context =
        kanji == 0 ? (kana_after_kanji ? kAfterKanji : 0u) |
                         (kana_after_katakana && length > 1 ? kAfterKatakana : 0u) |
                         (kana_after_te ? kAfterTe : 0u) |
                         (te_after_stem ? kTeAfterStem : 0u) |
                         (starts_clause && !kana_text_ ? kStartsClause : 0u) |
                         (at > 0 && (codes_[at - 1] == kWo || codes_[at - 1] == kGa) && !kana_text_
                              ? kAfterWo
                              : 0u) |
                         (kana_text_ ? kInKanaText | (takes_ending(at) ? kTakesEnding : 0u) : 0u)
                   : (length == 1 ? single_kanji_context(at, after_word, entries) : 1u) |
                         inside_kanji | (after_word ? kAfterWord : 0u) |
                         following_context(at + length);
    // A compound's voicing of a noun of two kanji (心地 ごこち) is said after a word of
    // kanji or katakana, or a verb's stem that makes a noun (履き心地, 腕時計), as a kanji's is
    // (see single_kanji_context()); asked only of a surface all of kanji that such a word
    // stands before.
    const bool after_stem =
        at >= 2 && is_continuative_ending(codes_[at - 1]) && takes_reading(codes_[at - 2]);
    // (Not where the kanji before starts a word that runs into the surface: 前景色 is 前景 / 色,
    // not 前 and 景色 げしき; 片仮名 is かたかな.)
    if (length == 2 && kanji == 2 && at > 0 &&
        (takes_reading(codes_[at - 1]) || is_katakana(codes_[at - 1]) || noun_ends_[at] ||
         after_stem) &&
        std::any_of(entries.begin(), entries.end(), [](const WordEntry& e) {
          return (e.tags & formats::kCompoundVoicing) != 0;
        })) {
      bool pair = false;
      if (takes_reading(codes_[at - 1])) {
        dictionary_.prefixes(std::span<const Code>(codes_).subspan(at - 1, length + 1),
                             [&](std::size_t n, std::span<const WordEntry>) { pair = pair || n >= 2; });
      }
      if (!pair) context |= kAfterKanjiOrKatakana;
    }
    // What only some entries are weighed by is kept in the context only where the surface has
    // such entries, so that the costs remembered for the rest stay shared.
    if (context & (kStartsClause | kAfterWo | kBeforeNoStemEnding | kBeforeTaTe)) {
      bool spelt = false, spelt_verb = false, stem = false, continuative = false;
      for (const WordEntry& e : entries) {
        spelt = spelt || (e.tags & formats::kKanaText);
        spelt_verb =
            spelt_verb || ((e.tags & formats::kKanaText) && e.word_class == WordClass::verb);
        stem = stem || (e.word_class == WordClass::verb && e.form == WordForm::stem);
        continuative =
            continuative || (e.word_class == WordClass::verb && e.form == WordForm::continuative);
      }
      if (!spelt) context &= ~kStartsClause;
      if (!spelt_verb || length < 2) context &= ~kAfterWo;
      if (!stem) context &= ~kBeforeNoStemEnding;
      if (!continuative) context &= ~kBeforeTaTe;
    }
    key = {entries, context, kanji > 0 ? std::span<const Code>(own_) : std::span<const Code>()};
    std::span<const CostMemo::Kept> known;
    if (!memo_.find(key, known)) return false;
    const std::size_t from = edges_.size();
    for (const CostMemo::Kept& k : known) {
      Edge& edge = push(length, entries.data() + k.entry, {k.word_class, k.form, k.tags}, k.cost);
      edge.left = k.left;
      edge.right = k.right;
    }
    touch_up(length, from);
    return true;
  };
  dic.prefixes(text, remembered, [&](std::size_t length, std::span<const WordEntry> entries) {
    const auto info = [](const WordEntry& e) { return Edge::Info{e.word_class, e.form, e.tags}; };
    if (user) {
      // A user's word is taken wherever it matches, whatever its neighbours.
      for (const WordEntry& e : entries) {
        mark(push(length, &e, info(e), kUserWord * static_cast<int>(length)));
      }
      return;
    }
    const bool has_kanji = kanji > 0;
    const std::size_t n = entries.size();
    cost_.resize(n);
    // A rare compound of kanji, a common word of two or more and one kanji after it (劇作家
    // げきさっか), is that word with a suffix, whose reading there the compound gives:
    // it pays nothing for being rare. Not where a word runs on from its last kanji, which
    // may start the next word instead.
    const bool derived = length >= 3 && kanji == length && !(key.context & kWordAcross) &&
                         std::any_of(shorter.begin(), shorter.end(), [](const WordEntry& e) {
                           return (e.flags & formats::kPriority) && !(e.flags & formats::kFromNames);
                         });
    // A kanji whose common readings are all those of a suffix or a counter (街 がい, 君 くん,
    // 内 ない) is common hanging on a word before it. After a particle, a pause, the kana that
    // end a verb or nothing no word stands for it to hang on: there its word of its own is the
    // kanji's usual one (夜の街は まち, 君は きみ, 見下ろす街 まち), though the dictionary does not
    // mark that word common. (A prefix
    // stands before its word, wherever: 各 name かく. Before an adjectival noun's ending the
    // kanji is the suffix that makes one, in a line that starts inside a word: 的な, 的に.)
    const auto affix = [](const WordEntry& e) {
      return (e.word_class == WordClass::suffix && !(e.tags & formats::kAlsoNoun)) ||
             e.word_class == WordClass::counter;
    };
    const auto common_entry = [](const WordEntry& e) { return (e.flags & formats::kPriority) != 0; };
    const bool common_as_affix =
        length == 1 && has_kanji && (key.context & (kAfterParticle | kAfterKana)) &&
        !(key.context & kBeforeNa) &&
        std::any_of(entries.begin(), entries.end(), common_entry) &&
        std::all_of(entries.begin(), entries.end(),
                    [&](const WordEntry& e) { return !common_entry(e) || affix(e); });
    // Kana that spell a particle or an auxiliary right after a kanji are that ending (来ます
    // is 来 き / ます, not the suffix 来 らい and ます, the kana of 鱒): a word usually written
    // in kana that they also spell is no ending. (Nouns only: the kana forms of する, 成る and
    // the like are words usually written in kana too, and endings of their own.)
    const bool kana_context = (key.context & kInKanaText) != 0;
    const bool spells_ending =
        !has_kanji && (kana_context || (key.context & kAfterKanji)) &&
        std::any_of(entries.begin(), entries.end(), [](const WordEntry& e) {
          return e.word_class == WordClass::particle || e.word_class == WordClass::auxiliary;
        });
    const bool ending_after_kanji = spells_ending && (key.context & kAfterKanji);
    // (Asked only before a title of address, where the names' bonus needs it.)
    const bool common_noun =
        (key.context & kBeforeTitle) &&
        std::any_of(entries.begin(), entries.end(), [](const WordEntry& e) {
          return e.word_class == WordClass::noun && (e.flags & formats::kPriority);
        });
    const bool spelt_noun =
        (key.context & kBeforeGaWo) &&
        std::any_of(entries.begin(), entries.end(),
                    [](const WordEntry& e) { return e.word_class == WordClass::noun; });
    const bool noun_after_kana =
        (key.context & kAfterKana) &&
        std::any_of(entries.begin(), entries.end(), [](const WordEntry& e) {
          return e.word_class == WordClass::noun && (e.flags & formats::kPriority) &&
                 !(e.flags & formats::kUsuallyKana);
        });
    for (std::size_t k = 0; k < n; ++k) {
      cost_[k] = word_cost(entries[k], at, has_kanji, key.context, derived);
      // Nor is a suffix spelt so: the kanji before is the stem the ending follows (経ない is
      // 経 へ / ない, not the noun 経 きょう and a suffix ない).
      if (ending_after_kanji &&
          ((entries[k].word_class == WordClass::noun && (entries[k].flags & formats::kKanaSpelling)) ||
           entries[k].word_class == WordClass::suffix)) {
        cost_[k] += kKanaAfterKanji;
      }
      // Nor is an adjectival noun spelt in kana right after a kanji: it follows a particle or
      // an adverb (とてもまれ, 非常にきれい), and kana after a kanji are likelier its okurigana
      // and endings (畳まれて is 畳ま / れ / て, not 畳 / まれ 稀 / て).
      if (!has_kanji && (key.context & kAfterKanji) &&
          entries[k].word_class == WordClass::adjectival_noun) {
        cost_[k] += kKanaAfterKanji;
      }
      // (Not a word usually written in kana, whose kanji are no spelling of it in text: 達
      // だち.)
      if (common_as_affix && !common_entry(entries[k]) && !affix(entries[k]) &&
          !(entries[k].flags & formats::kUsuallyKana)) {
        cost_[k] -= kRareSingleKanji + kCommon;
      }
      // An adverb does not start inside a run of kanji (行末に is 行末 / に, not 行 / 末に):
      // adverbs follow particles and pauses, and a kanji after a kanji belongs to its word.
      if (inside_kanji && entries[k].word_class == WordClass::adverb) cost_[k] += kAdverbInKanji;
      // A conjunction starts a clause: right after a word of kanji, katakana or letters it is
      // likelier that word's suffix and a particle (エラー時に is 時 じ / に, not 時に ときに).
      if ((key.context & kAfterWord) && entries[k].word_class == WordClass::conjunction) {
        cost_[k] += kConjunctionAfterWord;
      }
      // Nor does one follow the て that joins a verb's form to what comes next: the kana there
      // are the verbs that follow it (しておいて is して / おい 置い / て, not the おいて of において).
      if ((key.context & kAfterTe) && entries[k].word_class == WordClass::conjunction) {
        cost_[k] += kConjunctionAfterWord;
      }

      // An ichidan verb's stem takes the endings of its irrealis and its continuative (強いる's
      // 強い before ない or ます), never a particle such as か: どちらが強いか is the adjective.
      if (entries[k].word_class == WordClass::verb && entries[k].form == WordForm::stem &&
          (key.context & kBeforeNoStemEnding)) {
        cost_[k] += kStemBeforeParticle;
      }
      // A compound's voicing is said inside a compound only (see kAfterKanjiOrKatakana), and
      // a suffix's voiced reading after a word only (see kVoicedSuffix).
      // Where a noun of two kanji or more may be said so, it is the likelier: the compounds the
      // dictionary holds say it so (履き心地 ごこち, as 寝心地 and 居心地 are).
      if (entries[k].tags & formats::kCompoundVoicing) {
        cost_[k] += !(key.context & kAfterKanjiOrKatakana) ? kBadConnection
                    : length >= 2                          ? -kCommon
                                                           : 0;
      }
      if ((entries[k].tags & formats::kVoicedSuffix) && !(key.context & kAfterWord)) {
        cost_[k] += kBadConnection;
      }
      // A godan verb's continuative takes no た or て: they follow its sound change (下って), but
      // for a verb in す, whose continuative is the form (話して). 坂道を下りて is 下りる's
      // おり / て, not 下る's くだり.
      if (has_kanji && entries[k].word_class == WordClass::verb &&
          entries[k].form == WordForm::continuative && (key.context & kBeforeTaTe)) {
        cost_[k] += kBadConnection;
      }
      // An adjective's bare stem takes its endings, never a particle (熱が is ねつ).
      if (entries[k].word_class == WordClass::adjective && entries[k].form == WordForm::stem &&
          !(key.context & kBeforeAdjectiveEnding)) {
        cost_[k] += kBadConnection;
      }
      // An adjectival noun is followed by な, に, the copula: as the subject or object of a
      // verb the noun of its spelling is far likelier (風が吹く かぜ, not ふう). (Where no noun
      // is so spelt, it is the noun it is too: 得をする とく.)
      if (entries[k].word_class == WordClass::adjectival_noun && (key.context & kBeforeGaWo) &&
          spelt_noun) {
        cost_[k] += kAdjectivalNounAsSubject;
      }
      // An adjectival noun of one kanji read natively takes な or に before a noun (主な おもな):
      // right before a kanji or a katakana word it is the noun of its spelling, as compounds are
      // made of Chinese readings (主グループ しゅ, 主鍵 しゅかぎ).
      if (entries[k].word_class == WordClass::adjectival_noun &&
          (key.context & (kBeforeKanji | kBeforeKatakana)) &&
          !(entries[k].flags & formats::kSpecialReading)) {
        if (!any_chinese(dic.shares(entries[k]))) cost_[k] += kAdjectivalNounAsSubject;
      }
      // One of a kanji that is a suffix too (風 ふう, 的 てき) hangs on what qualifies it (日本風,
      // こんな風に, 言った風に): after a particle or a pause the kanji is a word of its own, the
      // noun (桜が風に舞う かぜ, 的を射る まと).
      if (entries[k].word_class == WordClass::adjectival_noun &&
          (entries[k].tags & formats::kSuffixSense) && (key.context & kAfterParticle)) {
        cost_[k] += kAdjectivalNounAsSubject;
      }
      // A verb's continuative before a case particle or a katakana word stands as a noun:
      // where the dictionary has the noun of its spelling, that is the word (見出しに,
      // 見出しレベル are みだし, not 見出す's みいだし).
      // (An ichidan verb's stem is its continuative: 初めに is はじめ, not 初める's そめ.)
      if (entries[k].word_class == WordClass::verb &&
          (entries[k].form == WordForm::continuative || entries[k].form == WordForm::stem) &&
          (key.context & (kBeforeGaWo | kBeforeNounsNext))) {
        cost_[k] += kStemAsNoun;
      }
      // A suffix of a kanji that is a noun too hangs on words of kanji and katakana (山田家 け,
      // 日本風 ふう): after a word written in kana the kanji is far likelier the noun
      // (それぞれ家を いえ), so there the suffix meets its word as the noun would.
      if (noun_after_kana && entries[k].word_class == WordClass::suffix) {
        cost_[k] += kSuffixAfterKana;
      }
      // A title of address follows a name (平野さん ひらのさん), or a common noun for a person
      // spelt alike where few people bear the name (新人さん しんじん, not the name あらと).
      if ((key.context & kBeforeTitle) && entries[k].word_class == WordClass::name &&
          (!common_noun || entries[k].bias <= kWellBorne)) {
        cost_[k] -= kNameBeforeTitle;
      }
    }
    // A name widely borne under a reading without its long vowel (近藤 こんど, the Kondo of the
    // names dictionary's romanized full names) is as widely borne under the reading with it,
    // which is the name's (こんどう): that one pays nothing for being rare (see word_cost()).
    if (has_kanji && !number_char(codes_[at])) {
      for (std::size_t j = 0; j < n; ++j) {
        if (!(entries[j].flags & formats::kFromNames) || entries[j].bias > kWellBorne) continue;
        const auto k = longer_reading(dic, entries, j);
        if (k && (entries[*k].flags & formats::kFromNames) && entries[*k].bias > kWellBorne) {
          cost_[*k] -= kNameOnly;
        }
      }
    }
    if (has_kanji) prefer(dic, at, kanji, entries, key.context);
    // Of the entries of one class and form that meet their neighbours alike (the same bits
    // for the connection costs: 行う, which takes an object, and 行く, which does not, are
    // not alike) only the cheapest can be on the cheapest path.
    bits_.resize(n);
    // EDICT tags the common nouns that take する; a rare compound is as likely to take it
    // untagged (均等割り付けします is 均等割り付け / し / ます). Not where its spelling is a common
    // noun's or one tagged so, whose tagging tells its readings apart (買い物する かいもの).
    const bool untagged_compound =
        kanji >= 2 && std::none_of(entries.begin(), entries.end(), [](const WordEntry& e) {
          return e.word_class == WordClass::noun &&
                 ((e.flags & formats::kPriority) || (e.tags & formats::kTakesSuru));
        });
    // An object with を tells a verb that takes one from one that does not only where both spell
    // the surface (行った おこなった, not いった): a verb that goes through what を marks takes it
    // as well (検証を経ない へない, 道を通って), and where no verb of the spelling takes an object,
    // を says nothing against one. (Kana after を are likelier する's than a verb so spelt.)
    const bool transitive_twin = std::any_of(entries.begin(), entries.end(), [](const WordEntry& e) {
      return e.word_class == WordClass::verb && (e.tags & formats::kTransitive);
    });
    for (std::size_t k = 0; k < n; ++k) {
      Edge probe;
      probe.start = static_cast<std::uint32_t>(at);
      probe.length = static_cast<std::uint32_t>(length);
      probe.kind = kDictionary;
      probe.info = info(entries[k]);
      mark(probe);
      if (!transitive_twin && has_kanji && entries[k].word_class == WordClass::verb) {
        probe.left &= static_cast<std::uint8_t>(~kLeftIntransitive);
      }
      if (untagged_compound && entries[k].word_class == WordClass::noun) {
        probe.right &= static_cast<std::uint8_t>(~kRightNounWithoutSuru);
      }
      // A suffix read by its Chinese readings ends the noun of Chinese words it makes (影響下,
      // ポイント下), which takes a particle before a verb as any such noun does (３ポイント下回った
      // is 下回っ したまわっ, not the suffix 下 か and 回っ). A native one may stand as an adverb
      // (予定通り行われた どおり), as may one EDICT says so of.
      if (entries[k].word_class == WordClass::suffix && !(entries[k].tags & formats::kAdverbial) &&
          all_chinese(dic.shares(entries[k]))) {
        probe.right |= kRightPlainNoun;
      }
      bits_[k] = static_cast<std::uint16_t>(probe.left << 8 | probe.right);
    }
    // A common word written in kanji, spelt in kana, is a word only of text written in kana:
    // where the text has kanji, its writer spelt such words so, and its hiragana hold particles
    // and endings (していない人 is し / て / い / ない / 人, not し and 邸内 ていない).
    // Nor, in such text, are kana that spell a particle or an auxiliary (ます is the ending, not
    // 増す).
    // But a verb's or an adjective's form of four kana or more, or such an adverb, is as often
    // written so in any text (うれしかった, にぎわって, うなずいた, ぜんぜん), though not right
    // after a kanji, whose okurigana or particle the kana far likelier start (問いあわせ is 問い
    // / あわせ, not 問 / 居合わせ; 議論はやめよう is 議論 / は / やめよう, not 早める's はやめよう),
    // nor starting with a particle's kana after a katakana word.
    const bool after_kanji = (key.context & (kAfterKanji | kAfterKatakana)) != 0;
    for (std::size_t k = 0; k < n && !has_kanji; ++k) {
      const bool long_form = length >= 4 && !after_kanji &&
                             (entries[k].word_class == WordClass::verb ||
                              entries[k].word_class == WordClass::adjective ||
                              entries[k].word_class == WordClass::adverb);
      // So is a pronoun (なに, だれ, どこ, written in kana as often as not), but right after a
      // kanji; and where it starts what is said, where its kana can be no particle nor ending
      // of a word before, a conjunction, an adverb or a noun that stands as one (および, not お /
      // よび; あとは、 is あと / は, not あ / とは). (Not other nouns, verbs and the like: there the
      // kana far likelier start a word of kana and its endings, and a noun of kana would take the
      // kanji after it for its suffix: その店 is その / 店 みせ, not 園 その and てん.)
      const bool pronoun = !after_kanji && entries[k].word_class == WordClass::pronoun;
      const WordClass cls = entries[k].word_class;
      // A suffix so spelt of three kana or more hangs on the word of kanji or katakana right
      // before it, as it is written in kana as often as not (予定どおり, 通常どおり: not ど and
      // 居る's おり); shorter kana there far likelier start the okurigana of a verb (行くんだ is
      // 行く / ん, not 行 and くん 君).
      // So is a conjunction of three kana or more between two words, as official writing
      // spells および and ならびに (名前および番号 is および, not お / 呼び).
      const bool suffix = (cls == WordClass::suffix || cls == WordClass::conjunction) &&
                          length >= 3 && (key.context & (kAfterKanji | kAfterKatakana));
      // A verb after を or が, the object or subject it takes.
      const bool object_taken = (key.context & kAfterWo) && cls == WordClass::verb;
      const bool first = (key.context & kStartsClause) &&
                         (cls == WordClass::conjunction || cls == WordClass::adverb ||
                          (cls == WordClass::noun && (entries[k].tags & formats::kAdverbial)));
      if (!(entries[k].tags & formats::kKanaText)) continue;
      if (spells_ending) {
        cost_[k] = std::numeric_limits<int>::max();
      } else if (!kana_context && !long_form && !pronoun && !first && !suffix && !object_taken) {
        // Elsewhere a word of its own so spelt costs as much as kana no word reads: the
        // particles and endings the kana could be are cheaper, a run of rare words or unknown
        // kana dearer (明日ひま？ is ひま, not ひ and ま). Not an affix, which hangs on a word
        // beside it (がいない is が / い / ない, not 街 and 内).
        const bool affix_class = cls == WordClass::suffix || cls == WordClass::counter ||
                                 cls == WordClass::prefix;
        cost_[k] = affix_class ? std::numeric_limits<int>::max()
                               : std::max(cost_[k], kFallbackKana * static_cast<int>(length));
      }
    }
    kept_.clear();
    const std::size_t from = edges_.size();
    for (std::size_t k = 0; k < n; ++k) {
      if (cost_[k] == std::numeric_limits<int>::max()) continue;
      bool beaten = false;
      for (std::size_t j = 0; j < n && !beaten; ++j) {
        beaten = j != k && entries[j].word_class == entries[k].word_class &&
                 entries[j].form == entries[k].form && bits_[j] == bits_[k] &&
                 (cost_[j] < cost_[k] || (cost_[j] == cost_[k] && j < k));
      }
      if (beaten) continue;
      const Edge::Info i = info(entries[k]);
      Edge& edge = push(length, &entries[k], i, cost_[k]);
      edge.left = static_cast<std::uint8_t>(bits_[k] >> 8);
      edge.right = static_cast<std::uint8_t>(bits_[k] & 0xFF);
      kept_.push_back({static_cast<std::uint32_t>(k), cost_[k], edge.left, edge.right,
                       i.word_class, i.form, i.tags});
    }
    touch_up(length, from);
    memo_.insert(key, kept_);
  }, user ? nullptr : &steps_);
}

std::uint32_t Segmenter::following_context(std::size_t end) const {
  constexpr Code kSa = 0x82B3, kKu = 0x82AD, kChi = 0x82BF, kSmallYa = 0x82E1, kSama = 0x976C,
                 kKun = 0x8C4E, kShi = 0x8E81;
  const auto at_code = [&](std::size_t i) { return i < codes_.size() ? codes_[i] : Code{0}; };
  const Code c = at_code(end), d = at_code(end + 1);
  const bool title = c == kSama || c == kKun || c == kShi || ((c == kSa || c == kKu) && d == kN) ||
                     (c == kChi && d == kSmallYa);  // ちゃ(ん)
  return (title ? kBeforeTitle : 0u) | (kAdjectiveEndings.has(c) ? kBeforeAdjectiveEnding : 0u) |
         (c == kGa || c == kWo ? kBeforeGaWo : 0u) | (across_[end] ? kWordAcross : 0u) |
         (c == kNi || c == kNo || c == kDe || is_katakana(c) ? kBeforeNounsNext : 0u) |
         (kDentals.has(c) || is_katakana(c) ? kBeforeDental : 0u) |
         (end > 0 && kGodanContinuative.has(codes_[end - 1]) && (c == 0x82BD || c == kTe) &&
                  !(c == 0x82BD && kNegativeSecond.has(d))  // た before い く か け: たい
              ? kBeforeTaTe
              : 0u) |
         (end > 0 && is_hiragana(codes_[end - 1]) && is_hiragana(c) && !kAfterIrrealis.has(c) &&
                  !kAfterContinuative.has(c) && !kParticleKana.has(c)
              ? kBeforeNoStemEnding
              : 0u);
}

bool Segmenter::after_noun_no(std::size_t at) const {
  // Not one a particle of place or comparison does not follow (会員の方は かた; 上の方に,
  // 電車の方が ほう).
  if (at < 2 || codes_[at - 1] != kNo || at + 1 >= codes_.size() ||
      !kPlaceParticles.has(codes_[at + 1])) {
    return false;
  }
  // The noun: a run of kanji or of katakana, or a pronoun spelt in hiragana (あちらの方へ,
  // あなたの方が ほう).
  std::size_t begin = at - 1;
  while (begin > 0 && (takes_reading(codes_[begin - 1]) || is_katakana(codes_[begin - 1]))) --begin;
  if (begin == at - 1) {
    const auto pronoun = [](const WordEntry& e) { return e.word_class == WordClass::pronoun; };
    constexpr std::size_t kLongestPronoun = 4;
    bool found = false;
    for (std::size_t from = at - 1 - std::min(at - 1, kLongestPronoun); from + 1 < at && !found;
         ++from) {
      const auto kana = std::span<const Code>(codes_).subspan(from, at - 1 - from);
      if (!std::all_of(kana.begin(), kana.end(), is_hiragana)) continue;
      dictionary_.prefixes(kana, [&](std::size_t length, std::span<const WordEntry> entries) {
        found = found ||
                (length == kana.size() && std::any_of(entries.begin(), entries.end(), pronoun));
      });
    }
    return found;  // no honorific prefix stands before a pronoun
  }
  // Nor one an honorific prefix makes a person's (ご希望の方 かた).
  return begin == 0 || (codes_[begin - 1] != kGo && codes_[begin - 1] != kO);
}

std::size_t Segmenter::before_blank(std::size_t at) const {
  return at >= 2 && codes_[at - 1] == ' ' ? at - 2 : at - 1;
}

bool Segmenter::takes_ending(std::size_t at) const {
  if (at == 0) return false;
  const std::size_t before = before_blank(at);
  constexpr Code kShi = 0x82B5;  // し
  return kParticleOrEnding.has(codes_[at]) || digit_at(before) ||
         (codes_[at] == kShi && forms_words(classes_[before], codes_[before]));
}

bool Segmenter::after_word_at(std::size_t at) const {
  const std::size_t before = word_before(at);
  return before != kNoWord && (forms_words(classes_[before], codes_[before]) ||
                                kClosingMarks.has(codes_[before]) || noun_ends_[at]);
}

std::size_t Segmenter::word_before(std::size_t at) const {
  if (at == 0) return kNoWord;
  // A blank between a word of letters or digits, or a quoted name, and a kanji only sets the word
  // apart in print (MRU 値, TENEX 版, `%B' 内): the kanji hangs on the word as it would without it.
  if (codes_[at - 1] == ' ' && at >= 2 &&
      ((codes_[at - 2] < 0x80 && std::isalnum(codes_[at - 2])) || kClosingQuotes.has(codes_[at - 2])) &&
      takes_reading(codes_[at])) {
    return at - 2;
  }
  return at - 1;
}

bool Segmenter::unit_takes_next(std::size_t i) const {
  return classes_[i] == kClassHiragana && codes_[i] != kChoon && !takes_reading(codes_[i]) &&
         i + 1 < codes_.size() && is_glide(codes_[i + 1]);
}

bool Segmenter::digit_at(std::size_t i) const {
  return classes_[i] == kClassDigit || (codes_[i] >= '0' && codes_[i] <= '9');
}

std::uint32_t Segmenter::single_kanji_context(std::size_t at, bool after_word,
                                              std::span<const WordEntry> entries) const {
  if (!takes_reading(codes_[at])) return 0;
  std::uint32_t context = kSingleKanji;
  const std::size_t before = word_before(at);
  if (after_word) context |= kAfterWord;
  if (before != kNoWord && digit_at(before)) context |= kAfterDigit;
  if (before != kNoWord && number_char(codes_[before])) {
    context |= kAfterNumeral | (takes_reading(codes_[before]) ? kAfterKanjiNumeral : 0u);
  }
  if (!after_word && (before == kNoWord || kPauses.has(codes_[before]) ||
                      kParticleKana.has(codes_[before]))) {
    context |= kAfterParticle;
  }
  if (after_noun_no(at)) context |= kAfterNounNo;
  // (Not where the kanji before and this one spell a common word themselves: 矢印 is やじるし,
  // not the suffix 印 じるし after a name 張矢.) Asked only of a kanji that has such a reading,
  // so that the costs remembered for the others stay shared.
  const auto voiced = [](const WordEntry& e) { return (e.tags & formats::kCompoundVoicing) != 0; };
  // (A noun of verbs' stems ends a compound's first word too: お買い上げ日 び. Kanji numerals
  // count, as digits do: 二皿 is さら.)
  if (at > 0 &&
      ((takes_reading(codes_[at - 1]) && !number_char(codes_[at - 1])) ||
       is_katakana(codes_[at - 1]) || noun_ends_[at]) &&
      std::any_of(entries.begin(), entries.end(), voiced)) {
    bool pair = false;
    if (takes_reading(codes_[at - 1])) {
      dictionary_.prefixes(
          std::span<const Code>(codes_).subspan(at - 1, 2),
          [&](std::size_t length, std::span<const WordEntry> words) {
            pair = pair || (length == 2 && std::any_of(words.begin(), words.end(),
                                                       [](const WordEntry& e) {
                                                         return (e.flags & formats::kPriority) != 0;
                                                       }));
          });
    }
    if (!pair) context |= kAfterKanjiOrKatakana;
  }
  if (!after_word && before != kNoWord && is_hiragana(codes_[before]) &&
      !kParticleKana.has(codes_[before])) {
    context |= kAfterKana;
  }
  if (at + 1 < codes_.size() && digit_at(at + 1)) context |= kBeforeDigit;
  if (at + 1 < codes_.size() && !number_char(codes_[at]) &&
      (digit_at(at + 1) || number_char(codes_[at + 1]))) {
    context |= kBeforeNumber;
  }
  if (at + 1 < codes_.size() && takes_reading(codes_[at + 1])) context |= kBeforeKanji;
  if (at + 1 < codes_.size() && is_katakana(codes_[at + 1])) context |= kBeforeKatakana;
  if (at + 1 < codes_.size() &&
      (codes_[at + 1] == kNa || (codes_[at + 1] == kNi && before == kNoWord))) {
    context |= kBeforeNa;
  }
  return context;
}

void Segmenter::prefer(const formats::WordDictionary& dic, std::size_t at, std::size_t kanji,
                       std::span<const WordEntry> entries, std::uint32_t context) {
  const std::size_t n = entries.size();
  // A single kanji right after another word-forming character is a suffix of the word
  // before (予想外 がい, 背景色 しょく, ファイル名 めい): readings tagged as suffixes or
  // counters first, else its ON readings. Before a digit it is read ON too (第 だい).
  if (context & kSingleKanji) {
    const bool after_word = (context & kAfterWord) != 0;
    const bool after_digit = (context & kAfterDigit) != 0;
    const bool before_digit = (context & kBeforeDigit) != 0;
    // A counter counts a number: after another word, where the kanji has a suffix's reading
    // too, it is that word's suffix (ドイツ人 じん, not にん; ファイル名 めい has no other).
    bool has_suffix = false;
    for (const WordEntry& e : entries) has_suffix |= e.word_class == WordClass::suffix;
    const auto attaches_word = [&](const WordEntry& e) {
      return e.word_class == WordClass::suffix ||
             (e.word_class == WordClass::counter &&
              (after_digit || (context & kAfterNumeral) || !has_suffix));
    };
    // A reading of another class that EDICT also gives as a suffix (前 まえ, 側 がわ) is one
    // too; where the kanji has a common such reading, its ON readings of no suffix's sense
    // are not what it is after a word (コンビニ前 まえ, not ぜん).
    const auto suffix_sense = [&](const WordEntry& e) {
      return attaches_word(e) || (e.tags & formats::kSuffixSense);
    };
    // And whether a common reading already fits the place: then a rare one is no gap to fill.
    bool any_suffix_sense = false, common_fits = false;
    for (const WordEntry& e : entries) {
      if (!(e.flags & formats::kPriority)) continue;
      const bool on = (dic.shares(e)[0] & formats::kOnShare) != 0;
      any_suffix_sense |= suffix_sense(e);
      common_fits |= on || attaches_word(e);
    }
    for (std::size_t k = 0; k < n; ++k) {
      const WordEntry& e = entries[k];
      const bool on = (dic.shares(e)[0] & formats::kOnShare) != 0;
      const bool attaches = attaches_word(e);
      int bonus = 0;
      if (after_word &&
          (!(context & kAfterKanjiNumeral) || e.word_class == WordClass::counter)) {
        // What a suffix is, the dictionary marks rarely as common: there it counts as common,
        // when it is the kanji's ON reading and no common reading fits (名 めい beside な;
        // not 中 ぢゅう beside ちゅう).
        if (attaches && on && !(e.flags & formats::kPriority) && !common_fits) {
          bonus += kRareSingleKanji + kCommon;
        }
        // A suffix reading KANJIDIC does not give the kanji (中 じゅう, a sound change of
        // チュウ) lives in the dictionary's words (世界中); alone after a word it gains
        // nothing over the kanji's own ON reading (処理中 ちゅう).
        const bool own = !(e.flags & formats::kSpecialReading);
        bonus += (attaches && own ? 15 : 0) + (on && (suffix_sense(e) || !any_suffix_sense) ? 15 : 0);
        if (after_digit && e.word_class == WordClass::counter) bonus += 10;
      } else if (before_digit && on) {
        bonus = 8;
      }
      // After a noun and の an honorific reading is the less likely: 上の方 ほう (the upper
      // side), not かた (a person); あの方 is かた.
      if ((context & kAfterNounNo) && (e.tags & formats::kHonorific)) {
        cost_[k] += kHonorificAfterNoun;
      }
      // Before a number, a reading EDICT gives as a prefix is that prefix, as common as any
      // word: 築十年 ちく (築 is rare as a word of its own), not the stem of 築く.
      if ((context & kBeforeNumber) && (e.tags & formats::kPrefixSense) &&
          !(e.flags & formats::kPriority)) {
        bonus += kRareSingleKanji + kCommon;
      }
      cost_[k] -= bonus;
      // A single kanji with a kanji after it is seldom a word of its own but for a prefix,
      // nor a suffix with more after it: a run the dictionary lists whole (a name: 中山
      // なかやま, 場所 after a noun) is likelier one word than single-kanji words (中 ちゅう /
      // 山 さん, 場 じょう / 所 しょ).
      if ((context & kBeforeKanji) && e.word_class != WordClass::prefix) {
        cost_[k] += kSingleBeforeKanji;
      }
    }
  }
  if (n < 2) return;
  // The readings of one surface: a common reading that does not split over its kanji is the
  // word's own (今日 きょう beside こんにち); then the reading more of the dictionary's
  // longer words use (the builder's bias: 私 わたし of 私達, 私自身); then the spelling
  // skkdic lists first for the reading; then the reading closest to what the reading stage's
  // rules chose for the kanji from their neighbours; last, by a little, the reading with more
  // senses, whose uses are the wider (空 そら beside から).
  // Only readings of one word compete so: the same class and form (来 らい the prefix and
  // 来 き the verb's stem are different words, which the path decides between). An entry
  // with no rival of its class and form is left as it is.
  twin_.assign(n, 0);
  bool any_twin = false;
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = k + 1; j < n; ++j) {
      if (entries[j].word_class == entries[k].word_class && entries[j].form == entries[k].form) {
        twin_[k] = twin_[j] = 1;
        any_twin = true;
      }
    }
  }
  if (!any_twin) return;
  rank_.resize(n);
  near_.resize(n);
  // What the reading stage's rules chose says nothing where they chose nothing, nor of a suffix
  // after a word that is no kanji (読み込み中, `%s' 中): the rules read a kanji from the kanji
  // beside it, and here none stands before it.
  // Nor between a compound's common reading of its kanji's Chinese readings and one that mixes
  // in a native one (毎月 まいげつ and まいつき, 寒気 かんき and さむけ): the rules compose the
  // Chinese readings of any compound, and the mixed one is a word's own they cannot give.
  bool all_on = false, mixed = false;
  for (std::size_t k = 0; k < n && kanji > 1; ++k) {
    if (!twin_[k] || !(entries[k].flags & formats::kPriority)) continue;
    const auto shares = dic.shares(entries[k]);
    const bool on = all_chinese(shares);
    all_on = all_on || on;
    mixed = mixed || (!on && any_chinese(shares));
  }
  const bool rules_say_nothing =
      own_.empty() ||
      ((context & kSingleKanji) && (context & kAfterWord) && !(context & kInsideKanji)) ||
      (all_on && mixed);
  // A numeral standing alone is a number, said as numbers are counted (三、四年 さん, not the
  // み of ひ、ふ、み, which lives on in the compounds that hold it: 三日月 みかづき).
  formats::Codes counted;
  if (kanji == 1 && entries[0].surface_length == 1 && number_char(codes_[at])) {
    if (const auto number = read_number(std::span<const Code>(codes_).subspan(at, 1), 0);
        number && number->shares.size() == 1) {
      counted = number->shares[0];
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!twin_[k]) continue;
    const WordEntry& e = entries[k];
    // A verb's bias comes from set phrases and compounds that hold it (気に入る holds 入る
    // いる), which are words of the dictionary themselves: alone it says less of the verb
    // (入って はいって).
    const bool verb = e.word_class == WordClass::verb;
    rank_[k] = (e.rank == 0 ? 8 : std::min(2 * (e.rank - 1), 8)) + (verb ? 1 : 3) * e.bias;
    if (!counted.empty() && e.word_class == WordClass::numeral) {
      const auto r = dic.reading(e);
      if (!std::equal(r.begin(), r.end(), counted.begin(), counted.end())) rank_[k] += kEuphony;
    }
    // A compound's own reading (熟字訓) is its ordinary spelling; a single kanji's reading
    // that KANJIDIC lacks, okurigana or not, or one of a word usually written in kana, is not
    // (彼 あれ, 言う ゆう); nor is a reading that only drops a kana of one that splits over
    // the kanji, which is that reading said faster (唯一 ゆいつ beside ゆいいつ).
    if ((e.flags & formats::kSpecialReading) && (e.flags & formats::kPriority) && kanji > 1 &&
        !(e.flags & formats::kUsuallyKana) && !shortened(dic, entries, k)) {
      rank_[k] -= 20;
    }
    // So, by a little, is a common reading that mixes a native reading in beside one of Chinese
    // readings alone (毎月 まいつき beside まいげつ): the mixed one is the compound's own, the
    // other what any reader composes; where the rest is even, the word's own is said.
    if (all_on && mixed && (e.flags & formats::kPriority) && kanji > 1 &&
        all_chinese(dic.shares(e))) {
      rank_[k] += 1;
    }
    // The rules can only compose a word's reading from its kanji's: the distance says
    // nothing of a reading that does not split over them, for it or against it (kNoDistance).
    const bool special = (e.flags & formats::kSpecialReading) != 0;
    // Between the readings of a verb or an adjective, which its okurigana decides and the
    // rules see little of (they read 入っ い / っ), it says nothing.
    const bool conjugates =
        e.word_class == WordClass::verb || e.word_class == WordClass::adjective;
    near_[k] = rules_say_nothing || conjugates ? 0
               : special                  ? kNoDistance
                                          : 3 * std::min(distance(dic.reading(e), own_), 5);
    // A reading that does not split over the kanji and only drops a kana of one that does is
    // that one said faster (大根おろし だいこおろし beside だいこんおろし): the full reading is
    // the word's.
    if (e.word_class != WordClass::name && (e.flags & formats::kSpecialReading) &&
        shortened(dic, entries, k)) {
      rank_[k] += kNameOnShare;
    }
    // Family names and places are read by their kanji's native readings far more than by the
    // Chinese ones the rules give compounds (中山 なかやま, 石田 いしだ, not ちゅうざん,
    // せきでん): for a name the rules' distance says nothing, and each ON share counts
    // against it, as does each kanji of a reading that does not split over them at all. A
    // person's own name mixes the two freely (太郎 たろう, 次郎 じろう, 健一 けんいち), and a
    // place no person is named after is as often read by the Chinese readings (甲信 こうしん,
    // 萩市 はぎし beside the name しゅういち).
    if (e.word_class == WordClass::name) {
      near_[k] = kNoDistance;
      std::size_t on = special ? kanji : 0;
      if (!special && !(e.tags & (formats::kGivenName | formats::kPlaceName))) {
        for (const std::uint8_t share : dic.shares(e)) on += (share & formats::kOnShare) ? 1 : 0;
      }
      rank_[k] += kNameOnShare * static_cast<int>(on);
      // A name's reading that only drops a kana of another that splits over its kanji is that
      // one written without its long vowel, as romanized names are (近藤 こんど of Kondo
      // beside こんどう): the full reading is the name's.
      if (shortened(dic, entries, k)) rank_[k] += kNameOnShare;
    }
  }
  // Readings that differ only in a final に or ん (何 なに, なん) are one word as it is said
  // before what follows: ん before the t and d rows, な and の (何だ なんだ, 何と なんと), に elsewhere
  // (何を なにを).
  const bool said_n = (context & kBeforeDental) != 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!twin_[k]) continue;
    const auto r = dic.reading(entries[k]);
    if (r.empty() || (r.back() != kNi && r.back() != kN)) continue;
    for (std::size_t j = 0; j < n; ++j) {
      const auto other = dic.reading(entries[j]);
      if (j == k || !twin_[j] || entries[j].word_class != entries[k].word_class ||
          other.size() != r.size() || !std::equal(r.begin(), r.end() - 1, other.begin()) ||
          other.back() == r.back() || (other.back() != kNi && other.back() != kN)) {
        continue;
      }
      if ((r.back() == kN) != said_n) rank_[k] += kEuphony;
    }
  }
  // Readings that differ only in a sound said as っ are one word, said so: the other spells
  // the sound out kanji by kanji, as the rules do (活火山 かっかざん, not かつかざん).
  for (std::size_t k = 0; k < n; ++k) {
    if (!twin_[k]) continue;
    const auto r = dic.reading(entries[k]);
    for (std::size_t j = 0; j < n; ++j) {
      if (j == k || !twin_[j] || entries[j].word_class != entries[k].word_class ||
          entries[j].form != entries[k].form || !spelt_out(r, dic.reading(entries[j]))) {
        continue;
      }
      rank_[k] += kEuphony;
      break;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!twin_[k]) continue;
    int best_rank = rank_[k], best_distance = near_[k], most_senses = entries[k].senses;
    for (std::size_t j = 0; j < n; ++j) {
      if (!twin_[j] || entries[j].word_class != entries[k].word_class ||
          entries[j].form != entries[k].form) {
        continue;
      }
      best_rank = std::min(best_rank, rank_[j]);
      if (near_[j] != kNoDistance) best_distance = std::min(best_distance, near_[j]);
      most_senses = std::max<int>(most_senses, entries[j].senses);
    }
    const int farther = near_[k] == kNoDistance ? 0 : near_[k] - best_distance;
    cost_[k] += (rank_[k] - best_rank) + farther + std::min(most_senses - entries[k].senses, 3);
  }
}

void Segmenter::add_number_edges(std::size_t at) {
  // Only where a number starts: inside a run of digits or numerals the run is the number.
  // 何 and 元 start one too (何本, 元年).
  const Code c = codes_[at];
  if (!number_char(c) && c != 0x89BD && c != 0x8CB3) return;
  if (at > 0 && number_char(codes_[at - 1])) return;
  std::optional<NumberReading> number;
  // One that starts the sentence may end a range the line began before it (二、 / 三日).
  if (at == 0 && range_begins(before_)) {
    range_text_.assign(before_.begin(), before_.end());
    range_text_.insert(range_text_.end(), codes_.begin(), codes_.end());
    number = read_number(range_text_, before_.size());
    if (number && !number->range) number.reset();
  }
  if (!number) number = read_number(codes_, at);
  if (!number || number->length == 0 || at + number->length > codes_.size()) return;
  // A kanji after the numerals that the dictionary gives as a counter (棟 とう, 基 き) counts
  // them too, though less surely than one the number reader knows of itself: only where the
  // dictionary reads the numerals and the kanji as no other word (一目 ひとめ, 一晩 ひとばん)
  // and no word runs on from the kanji into the next (一画面 is 一 / 画面, 1次元 is 1 / 次元).
  bool dictionary_counter = false;
  const std::size_t end = at + number->length;
  if (number->counter == 0 && !number->code && end < codes_.size() &&
      takes_reading(codes_[end]) && !number_char(codes_[end]) && !across_[end + 1]) {
    const auto counter = counter_of(codes_[end]);
    auto counted = counter ? read_number(codes_, at, *counter) : std::nullopt;
    if (counted && counted->counter != 0 && at + counted->length <= codes_.size() &&
        !spells_other_word(at, *counted, true)) {
      number = std::move(counted);
      dictionary_counter = true;
    }
  }
  // A count is a noun. Where the dictionary's common word of the same numerals is an
  // adjectival noun or an adverb (十分 じゅうぶん, 一体 いったい), the text means the word:
  // minutes and cups are written with digits.
  // Kanji digits in a row without a counter are no count but a code, read digit by digit:
  // where the dictionary has a word of just those numerals (五七五 ごしちご), it is that word.
  // (But right after a count of hours numerals and 分 are its minutes: 二時十分 じゅっぷん.)
  constexpr Code kHour = 0x8E9E;  // 時
  const bool after_hours = at >= 2 && codes_[at - 1] == kHour && number_char(codes_[at - 2]);
  if (takes_reading(codes_[at])) {
    for (auto e = edges_.rbegin(); e != edges_.rend() && e->start == at; ++e) {
      if (e->kind == kDictionary && e->length == number->length &&
          (number->code || (!after_hours && (e->entry->flags & formats::kPriority) &&
                    (e->info.word_class == WordClass::adjectival_noun ||
                     e->info.word_class == WordClass::adverb)))) {
        return;
      }
    }
    // (Not a range's count: 二、三日 is no 三日 みっか.)
    if (number->counter != 0 && !number->tenth && !number->range &&
        spells_other_word(at, *number, false)) {
      return;
    }
    // Digits in a row read by their places are how a year is written; a word the dictionary
    // spells with them and the counter is no such number, whatever its reading (三三九度
    // さんさんくど, not a count of 339).
    if (number->places && spells_other_word(at, *number, true)) return;
  }
  // A number with its counter is a word as sure as any: digits and a counter always, kanji
  // numerals and a counter against the dictionary's words of numerals (一緒 and 一方 are
  // dictionary words, cheaper than 一 as a lone number). A lone numeral run is only as good
  // as a common word of its length.
  const bool digits = !takes_reading(codes_[at]);
  const int length = static_cast<int>(number->length);
  int cost = number->counter != 0
                 ? (digits ? 0 : kWordBase - kCommon) - kPerCharacter * length - kCountBonus
                 : kWordBase - kCommon - kPerCharacter * length + 5;
  // After the ordinal prefix 第 numerals and a counter are the count it makes an ordinal of
  // (第二版 だいにはん, 第二章): not the dictionary's ordinal 第二 with the counter's kanji as
  // a suffix after it (ばん).
  const bool ordinal = after_ordinal(at);
  if (number->ordinal && !ordinal) return;
  if (!digits && number->counter != 0 && ordinal) cost -= kOrdinalCount;
  if (dictionary_counter) cost += kDictionaryCounter;
  push_number_edge(at, number->length, cost, {number->shares, number->on});
  // Kanji numerals and a counter written in kana (三びき, 五ほん, as stories for children write
  // them) are a count as the counter's kanji would make: the numerals read as before that
  // counter (一ぽん いっ), the kana as written. Not a counter of one kana (一ど, 七いろ), which
  // the kana of other words start too often.
  if (!digits && number->counter == 0 && !number->code && !number->range && end < codes_.size() &&
      classes_[end] == kClassHiragana) {
    std::size_t stop = end;
    while (stop < codes_.size() && stop < end + 8 && classes_[stop] == kClassHiragana) ++stop;
    NumberReading counted;
    const std::size_t kana =
        kana_counter(std::span<const Code>(codes_).subspan(at, number->length),
                     std::span<const Code>(codes_).subspan(end, stop - end), &counted);
    if (kana < 2 || counted.shares.size() < number->length) return;
    NumberShares shares{{counted.shares.begin(), counted.shares.begin() + length},
                        {counted.on.begin(), counted.on.begin() + length}};
    shares.shares.resize(number->length + kana);
    shares.on.resize(number->length + kana, false);
    const int covered = length + static_cast<int>(kana);
    push_number_edge(at, number->length + kana, kWordBase - kCommon - kPerCharacter * covered - 10,
                     std::move(shares));
  }
}

std::optional<DictionaryCounter> Segmenter::counter_of(Code c) const {
  // Of the kanji's words with a sense of a counter, the one read by its ON reading (the count
  // of 棟 is とう, not むね: counters that take a KUN reading count with the native numerals,
  // ひとむね, which no rule gives), the common one first. None where a common word of another
  // ON reading is no counter: after numerals that word is as likely (二対一 にたいいち, not
  // 対 つい, a pair; 三間 is no count of 間 けん).
  std::optional<DictionaryCounter> found;
  bool common = false, other = false;
  dictionary_.prefixes(std::span<const Code>(&c, 1), [&](std::size_t, std::span<const WordEntry> entries) {
    for (const WordEntry& e : entries) {
      if (e.flags & formats::kFromNames) continue;
      const auto shares = dictionary_.shares(e);
      if (shares.empty() || !(shares[0] & formats::kOnShare)) continue;
      const bool p = (e.flags & formats::kPriority) != 0;
      if (!(e.tags & formats::kCounterSense)) {
        other = other || p;
        continue;
      }
      if (found && (common || !p)) continue;
      const auto r = dictionary_.reading(e);
      found = DictionaryCounter{c, formats::Codes(r.begin(), r.end())};
      common = p;
    }
  });
  if (other) return std::nullopt;
  return found;
}

bool Segmenter::after_ordinal(std::size_t at) const {
  constexpr Code kOrdinal = 0x91E6;  // 第
  return at > 0 && codes_[before_blank(at)] == kOrdinal;
}

// Numerals and a counter that spell a common word the dictionary never reads as the count
// (千代 ちよ, 八千代 やちよ, beside 三十代 さんじゅうだい) are that word: the dictionary knows
// the word, the count is only a guess by rule. A word it also reads as the count (一日
// いちにち and ついたち, 一行 いちぎょう, 五分 ごふん and ごぶ) leaves the count to its context,
// as does a count that what stands before it reads (三割二分 にぶ, not the word 二分 にぶん).
bool Segmenter::spells_other_word(std::size_t at, const NumberReading& number,
                                  bool any_reading) const {
  formats::Codes said;
  for (const auto& share : number.shares) said.insert(said.end(), share.begin(), share.end());
  bool common = false, read_as_count = false, read_otherwise = false, common_otherwise = false;
  dictionary_.prefixes(std::span<const Code>(codes_).subspan(at, number.length),
                       [&](std::size_t length, std::span<const WordEntry> entries) {
                         if (length != number.length) return;
                         for (const WordEntry& e : entries) {
                           if (e.flags & formats::kFromNames) continue;
                           const bool p = (e.flags & formats::kPriority) != 0;
                           common = common || p;
                           const auto r = dictionary_.reading(e);
                           const bool count = std::equal(r.begin(), r.end(), said.begin(), said.end());
                           read_as_count = read_as_count || count;
                           read_otherwise = read_otherwise || !count;
                           common_otherwise = common_otherwise || (p && !count);
                         }
                       });
  // (A rare word that the dictionary also reads as the count leaves the count to stand: 六体
  // ろくたい beside りくたい.)
  return any_reading ? common_otherwise || (read_otherwise && !read_as_count)
                     : common && !read_as_count;
}

void Segmenter::push_number_edge(std::size_t at, std::size_t length, int cost,
                                 NumberShares shares) {
  Edge edge;
  edge.start = static_cast<std::uint32_t>(at);
  edge.length = static_cast<std::uint32_t>(length);
  edge.kind = kNumber;
  edge.cost = cost;
  edge.number = static_cast<std::uint16_t>(numbers_.size());
  numbers_.push_back(std::move(shares));
  mark(edge);
  edges_.push_back(edge);
}

void Segmenter::add_counter_edge(std::size_t at) {
  // (The counters spelt with a kana first count too: 1 つ, 3 か月.)
  constexpr Code kTsu = 0x82C2;
  if ((!takes_reading(codes_[at]) && codes_[at] != kTsu && codes_[at] != kKa) || at == 0) return;
  // The number ends right before the counter, or before a blank before it; digits right
  // before it are the number reader's already (3日間 starts at the 3).
  std::size_t end = at;
  if (codes_[at - 1] == ' ') end = at - 1;
  if (end == 0) return;
  formats::Codes said;
  if (digit_at(end - 1)) {
    if (end == at) return;
    said.assign(codes_.begin() + static_cast<long>(digits_begin(end)),
                codes_.begin() + static_cast<long>(end));
  } else {
    // %d, %5u, %-3ld, %'zu, %llx: a number printed there, whose digits are not known. It is
    // read as one that changes no counter's sound (as 2 does: 本 ほん, 分 ふん, 杯 はい).
    constexpr std::string_view kConversions = "diouxX", kLengths = "hlLqjzt", kFlags = "-+ 0#'";
    std::size_t i = end - 1;
    if (codes_[i] >= 0x80 || kConversions.find(static_cast<char>(codes_[i])) == std::string_view::npos) {
      return;
    }
    const auto in = [&](std::string_view set, std::size_t k) {
      return codes_[k] < 0x80 && set.find(static_cast<char>(codes_[k])) != std::string_view::npos;
    };
    while (i > 0 && in(kLengths, i - 1)) --i;
    while (i > 0 && ((codes_[i - 1] >= '0' && codes_[i - 1] <= '9') || codes_[i - 1] == '.')) --i;
    while (i > 0 && in(kFlags, i - 1)) --i;
    if (i == 0 || codes_[i - 1] != '%' || (i >= 2 && codes_[i - 2] == '%')) return;
    said.push_back('2');
  }
  const std::size_t numerals = said.size();
  said.insert(said.end(), codes_.begin() + static_cast<long>(at),
              codes_.begin() + static_cast<long>(std::min(codes_.size(), at + 8)));
  const auto number = read_number(said, 0);
  if (!number || number->counter == 0 || number->length != numerals + number->counter) return;
  if (number->ordinal && !after_ordinal(end - numerals)) return;
  // Digits set apart by a blank date no paper: 日付 after them is the word (ISO 8601 日付
  // ひづけ, not 1日付 にちづけ).
  constexpr Code kDated = 0x9574;  // 付
  const auto counter = std::span<const Code>(codes_).subspan(at, number->counter);
  if (end != at && std::find(counter.begin(), counter.end(), kDated) != counter.end()) return;
  // As digits and a counter cost; only the counter's shares are this edge's.
  const auto skip = static_cast<long>(numerals);
  push_number_edge(at, number->counter, -kPerCharacter * static_cast<int>(number->counter) - 10,
                   {std::vector<formats::Codes>(number->shares.begin() + skip, number->shares.end()),
                    std::vector<bool>(number->on.begin() + skip, number->on.end())});
}

std::size_t Segmenter::digits_begin(std::size_t end) const {
  std::size_t begin = end - 1;
  while (begin > 0 && (digit_at(begin - 1) || codes_[begin - 1] == ',' || codes_[begin - 1] == '.')) {
    --begin;
  }
  while (!digit_at(begin)) ++begin;  // a separator starts no number
  return begin;
}

void Segmenter::add_kana_counter_edge(std::size_t at) {
  if (at == 0 || classes_[at] != kClassHiragana) return;
  // The digits end before the kana, or before one blank between (3 がつ).
  const std::size_t end = before_blank(at) + 1;
  if (!digit_at(end - 1)) return;
  const formats::Codes digits(codes_.begin() + static_cast<long>(digits_begin(end)),
                              codes_.begin() + static_cast<long>(end));
  std::size_t stop = at;
  while (stop < codes_.size() && stop < at + 8 && classes_[stop] == kClassHiragana) ++stop;
  const std::size_t length =
      kana_counter(digits, std::span<const Code>(codes_).subspan(at, stop - at));
  if (length == 0) return;
  // As a common word of its length costs, not as sure as a counter's kanji: kana spell other
  // words too (2.0いこう is 以降, not 位 い). Its kana are shown as they are: no shares.
  push_number_edge(at, length, kWordBase - kCommon - kPerCharacter * static_cast<int>(length), {});
}

void Segmenter::add_weekday_edge(std::size_t at) {
  static constexpr std::pair<Code, std::array<Code, 3>> kWeekdays[] = {
      {0x8C8E, {0x82B0, 0x82C2}},  // 月 げつ
      {0x89CE, {0x82A9}},          // 火 か
      {0x9085, {0x82B7, 0x82A2}},  // 水 すい
      {0x96D8, {0x82E0, 0x82AD}},  // 木 もく
      {0x8BE0, {0x82AB, 0x82F1}},  // 金 きん
      {0x9379, {0x82C7}},          // 土 ど
      {0x93FA, {0x82C9, 0x82BF}},  // 日 にち
      {0x8F6A, {0x82B5, 0x82E3, 0x82AD}},  // 祝 しゅく, a public holiday
  };
  const auto weekday = [&](std::size_t i) {
    for (const auto& [code, kana] : kWeekdays) {
      if (codes_[i] == code) return &kana;
    }
    return static_cast<const std::array<Code, 3>*>(nullptr);
  };
  const std::array<Code, 3>* kana = weekday(at);
  if (kana == nullptr) return;
  // The brackets hold weekdays alone, one or several with ・ between (（土・日）).
  constexpr Code kDot = 0x8145;
  const auto inside = [&](std::size_t i) { return weekday(i) != nullptr || codes_[i] == kDot; };
  std::size_t open = at;
  while (open > 0 && inside(open - 1)) --open;
  std::size_t close = at + 1;
  while (close < codes_.size() && inside(close)) ++close;
  if (open == 0 || close == codes_.size() || !(codes_[open - 1] == '(' || codes_[open - 1] == 0x8169) ||
      !(codes_[close] == ')' || codes_[close] == 0x816A)) {
    return;
  }
  // A date stands right before them: a day's 日 after a number, or digits (1/3（水）).
  const std::size_t bracket = open - 1;
  const auto numeric = [&](std::size_t i) { return digit_at(i) || number_char(codes_[i]); };
  constexpr Code kDay = 0x93FA;
  // (A blank may stand between the digits and 日, as messages print a number: 3 日（水）.)
  const auto numeric_before = [&](std::size_t i) {
    return i > 0 && (numeric(i - 1) || (codes_[i - 1] == ' ' && i > 1 && numeric(i - 2)));
  };
  const bool date = bracket > 0 && (numeric(bracket - 1) ||
                                    (codes_[bracket - 1] == kDay && numeric_before(bracket - 1)));
  if (!date) return;
  formats::Codes reading;
  for (const Code c : *kana) {
    if (c != 0) reading.push_back(c);
  }
  push_number_edge(at, 1, kWordBase - kCommon - kPerCharacter - 10,  // as a count with its counter
                   {{reading}, {true}});
}

void Segmenter::add_fallback_edges(std::size_t at) {
  const int cls = classes_[at];
  const Code c = codes_[at];
  Edge edge;
  edge.start = static_cast<std::uint32_t>(at);
  edge.length = 1;
  if (takes_reading(c) && c != kSmallKa && c != kSmallKe) {
    edge.kind = kKanji;
    // Where the reading stage had no reading for it, any word of the dictionary is the better
    // (麩 ふ).
    edge.cost = kFallbackKanji + (own_readings_[at].length == 0 ? kUnreadKanji : 0);
  } else if (cls == kClassHiragana && c != kChoon) {
    edge.kind = kKana;
    edge.cost = kFallbackKana;
    // With the small kana said with it (しゅ, きょ).
    if (unit_takes_next(at)) edge.length = 2;
    // Right after a kanji such a kana is the okurigana of a word that starts before it
    // (花の香り is 花 / の / 香り, not the phrase 花の香 and a り of no word).
    if (at > 0 && takes_reading(codes_[at - 1])) edge.cost += kKanaAfterKanji;
  } else if (cls == kClassKatakana || cls == kClassDigit || cls == kClassLatin ||
             (cls == kClassAscii && c != ' ')) {
    // A run of one kind of character is one word: katakana with its long marks, letters with
    // digits (ＭＰ３, x86).
    const bool kana = cls == kClassKatakana;
    std::size_t end = at + 1;
    while (end < codes_.size()) {
      const int k = classes_[end];
      const bool same = kana ? (k == kClassKatakana || codes_[end] == kChoon)
                             : (k == kClassDigit || k == kClassLatin ||
                                (k == kClassAscii && codes_[end] != ' '));
      if (!same) break;
      ++end;
    }
    edge.length = static_cast<std::uint32_t>(end - at);
    edge.kind = kRun;
    edge.cost = kRunCost;
  } else {
    edge.kind = kOther;
    edge.cost = kOtherCost;
  }
  mark(edge);
  // To the kanji after it, a closing quote or bracket is the phrase it closes.
  if (kClosingMarks.has(c)) {
    edge.right = right_bits(kRun, WordClass::noun, WordForm::base, 0, false, false);
  }
  // To the kanji after it, a blank that only sets a word of letters apart is that word.
  if (c == ' ' && at + 1 < codes_.size() && word_before(at + 1) != at) {
    edge.right = right_bits(kRun, WordClass::noun, WordForm::base, 0, false, false);
  }
  edges_.push_back(edge);
}

void Segmenter::build_edges(std::span<const reading::MojiBuf> sentence) {
  const std::size_t n = sentence.size();
  codes_.resize(n);
  classes_.resize(n);
  own_readings_.resize(n);
  next_bits_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    codes_[i] = reading::character_code(sentence[i]);
    classes_[i] = sjis::moj_chk(sentence[i].i_r.data());
    own_readings_[i] = own_reading(sentence[i]);
    next_bits_[i] = next_bits(codes_[i], i + 1 < n ? reading::character_code(sentence[i + 1]) : 0);
  }
  across_.assign(n + 1, 0);
  for (std::size_t i = 1; i < n; ++i) {
    across_[i] = takes_reading(codes_[i - 1]) && takes_reading(codes_[i]) &&
                 dictionary_.continues(codes_[i - 1], codes_[i], &steps_);
  }
  edges_.clear();
  numbers_.clear();
  noun_ends_.assign(n + 1, 0);
  std::size_t given = 0;
  for (std::size_t at = 0; at < n; ++at) {
    // A word the text gives is taken whatever its neighbours, as a user's word is.
    for (; given < given_.size() && given_[given].start == at; ++given) {
      const GivenWord& g = given_[given];
      if (g.length == 0 || at + g.length > n || g.shares.size() != g.length) continue;
      Edge edge;
      edge.start = static_cast<std::uint32_t>(at);
      edge.length = static_cast<std::uint32_t>(g.length);
      edge.kind = kGiven;
      edge.cost = kUserWord * static_cast<int>(g.length);
      edge.number = static_cast<std::uint16_t>(given);
      mark(edge);
      edges_.push_back(edge);
    }
    // A small kana after a kana is said with it: the word of that kana holds it (a hiragana's
    // unit takes any small kana after it, a katakana run only its own). One small kana after
    // another (わぁぁ) is held by no unit of the one before: it starts a word of its own.
    const bool glide = at > 0 && is_glide(codes_[at]) && !is_glide(codes_[at - 1]) &&
                       (unit_takes_next(at - 1) ||
                        (classes_[at - 1] == kClassKatakana && classes_[at] == kClassKatakana));
    if (glide) continue;
    // A run's fallback is made only where the run starts; inside it only dictionary words. A
    // blank ends a run (see add_fallback_edges), so what follows one starts another.
    const bool inside_run =
        at > 0 && classes_[at] == classes_[at - 1] && codes_[at - 1] != ' ' &&
        (classes_[at] == kClassKatakana || classes_[at] == kClassDigit ||
         classes_[at] == kClassLatin || classes_[at] == kClassAscii);
    const std::size_t before = edges_.size();
    if (user_ != nullptr) add_dictionary_edges(*user_, at, true);
    add_dictionary_edges(dictionary_, at, false);
    add_number_edges(at);
    add_counter_edge(at);
    add_kana_counter_edge(at);
    add_weekday_edge(at);
    // A hiragana that starts a dictionary word is that word's: the unit for kana no word
    // covers would let the path step round what the words' connections say (今 / 来 / た).
    // But for one a small kana follows: a word of it alone leaves the small kana to no word.
    const bool before_glide = at + 1 < n && is_glide(codes_[at + 1]);
    if (edges_.size() > before && classes_[at] == kClassHiragana && !before_glide) continue;
    if (!inside_run || codes_[at] == ' ') add_fallback_edges(at);
    else if (classes_[at] != kClassKatakana) continue;
    else add_fallback_edges(at);  // a katakana run may also start inside another (コーヒーカップ)
  }
}

void Segmenter::mark(Edge& edge) const {
  const auto kind = static_cast<Kind>(edge.kind);
  const bool wo = edge.length == 1 && codes_[edge.start] == kWo;
  const bool te = edge.length == 1 && codes_[edge.start] == kTe;
  edge.left = left_bits(kind, edge.info.word_class, edge.info.form, edge.info.tags, te);
  // A run that starts with a mark of ASCII (")", "%s") is no noun a prefix stands before (秒毎)
  // is 毎 ごと, not the prefix まい).
  const Code first = codes_[edge.start];
  if (kind == kRun && first < 0x80 && !std::isalnum(first)) edge.left = 0;
  edge.right = right_bits(kind, edge.info.word_class, edge.info.form, edge.info.tags, wo, te);
  // Nor is one that ends in an opening bracket or quote a word a suffix hangs on: what follows
  // starts anew ("(代わりに" is かわり, not the suffix がわり of 肩代わり).
  const Code last = codes_[edge.start + edge.length - 1];
  if (kind == kRun && (last == '(' || last == '[' || last == '{' || last == '<' || last == '`')) {
    edge.right = 0;
  }
}

namespace {

// Whether a path of `total`, `words` words and last edge `edge` is to be taken over the one
// held (`held_edge` -1 for none). Of equal paths the one of fewer words (次郎 / が, not 次 /
// 郎 / が), then the one whose last word is shorter, so the words before it are the longer
// ones (正常 / に, not 正 / 常に): the longest match from the left.
bool better_path(int total, int words, int edge, int held_total, int held_words, int held_edge) {
  if (total != held_total) return total < held_total;
  if (held_edge < 0 || words != held_words) return held_edge < 0 || words < held_words;
  return edge > held_edge;
}

}  // namespace

void Segmenter::choose_path() {
  // Edges are made in the order of their start, so every edge that ends where one starts
  // is settled before it: one pass gives the cheapest path to each.
  const std::size_t n = codes_.size();
  ending_head_.assign(n + 1, -1);
  ending_next_.resize(edges_.size());
  constexpr int kNone = std::numeric_limits<int>::max();
  const ConnectionTable& table = connections();
  // What a word costs after another depends on the word before only by its `right` bits, so
  // of the paths ending where a word starts only the best of each `right` can be the best
  // before it (better_path orders paths alike whatever is added to all of them): those few
  // are gathered once for each position, not weighed again for every word that starts there.
  std::vector<Best>& best_before = best_before_;
  std::size_t gathered = 0;  // the position best_before holds
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    Edge& e = edges_[k];
    if (e.start == 0) {
      e.total = e.cost + start_cost(e.left);
      e.previous = -1;
      e.words = 1;
    } else {
      if (gathered != e.start) {
        gathered = e.start;
        best_before.clear();
        for (int p = ending_head_[e.start]; p >= 0; p = ending_next_[static_cast<std::size_t>(p)]) {
          const Edge& before = edges_[static_cast<std::size_t>(p)];
          if (before.total == kNone) continue;
          auto held = std::find_if(best_before.begin(), best_before.end(),
                                   [&](const Best& b) { return b.right == before.right; });
          if (held == best_before.end()) {
            best_before.push_back({before.total, before.words, p, before.right});
          } else if (better_path(before.total, before.words, p, held->total, held->words,
                                 held->edge)) {
            *held = {before.total, before.words, p, before.right};
          }
        }
      }
      e.total = kNone;
      const ConnectionTable::Rows rows = table.rows(e.left, next_bits_[e.start]);
      for (const Best& before : best_before) {
        const int t = before.total + e.cost + rows.cost(before.right);
        if (better_path(t, before.words + 1, before.edge, e.total, e.words, e.previous)) {
          e.total = t;
          e.previous = before.edge;
          e.words = before.words + 1;
        }
      }
    }
    const std::size_t end = e.start + e.length;
    ending_next_[k] = ending_head_[end];
    ending_head_[end] = static_cast<int>(k);
  }
  int best = -1, best_total = kNone, best_words = 0;
  for (int p = ending_head_[n]; p >= 0; p = ending_next_[static_cast<std::size_t>(p)]) {
    const Edge& before = edges_[static_cast<std::size_t>(p)];
    if (before.total == kNone) continue;
    const int t = before.total + end_cost(before.right);
    if (better_path(t, before.words, p, best_total, best_words, best)) {
      best_total = t;
      best_words = before.words;
      best = p;
    }
  }
  path_.clear();
  // (Whether the path holds a prefix: most sentences have none, and need no second look.)
  bool prefix = false;
  for (int p = best; p >= 0; p = edges_[static_cast<std::size_t>(p)].previous) {
    path_.push_back(p);
    prefix = prefix || edges_[static_cast<std::size_t>(p)].info.word_class == WordClass::prefix;
  }
  std::reverse(path_.begin(), path_.end());
  if (prefix) read_prefixes();
  read_phrases();
}

void Segmenter::read_phrases() {
  // A set phrase of the dictionary that the path's words spell exactly, word for word, is read
  // as the phrase (角が立つ かどがたつ: 角 is かど there, not the かく the word alone is read):
  // the phrase says which reading its words take. Only where the phrase splits into words of
  // the same ends as the path's and reads otherwise than they do.
  // The phrases of the lattice, EDICT's expressions and the phrases that conjugate (川を下る):
  // not the adverbs spelt as a noun and に, phrases that text spells as the noun and the
  // particle (外に そと / に). Most sentences have none, and need no more.
  std::vector<std::size_t>& phrases = phrase_edges_;
  phrases.clear();
  for (std::size_t n = 0; n < edges_.size(); ++n) {
    const Edge& k = edges_[n];
    const WordClass cls = k.info.word_class;
    if ((cls == WordClass::expression || cls == WordClass::verb || cls == WordClass::adjective) &&
        k.kind == kDictionary && k.source == &dictionary_) {
      phrases.push_back(n);
    }
  }
  if (phrases.empty()) return;
  // The path's word that starts and that ends at each position, -1 where none does.
  path_start_.assign(codes_.size() + 1, -1);
  path_end_.assign(codes_.size() + 1, -1);
  for (std::size_t w = 0; w < path_.size(); ++w) {
    const Edge& e = edges_[static_cast<std::size_t>(path_[w])];
    path_start_[e.start] = static_cast<int>(w);
    path_end_[e.start + e.length] = static_cast<int>(w);
  }
  // The phrases the path's words spell word for word, and whether they read as the words do.
  std::vector<PhraseSpelt>& spelt = phrases_spelt_;
  spelt.clear();
  // Per position, the end of the longest such phrase from there that reads as the path's
  // words: where EDICT gives the phrase in two readings (鈴を鳴らす すず and りん), the path's
  // words keep theirs.
  path_read_to_.assign(codes_.size() + 1, 0);
  for (const std::size_t n : phrases) {
    const Edge& k = edges_[n];
    const WordClass cls = k.info.word_class;
    const int starts = path_start_[k.start], ends = path_end_[k.start + k.length];
    if (starts < 0 || ends <= starts ||
        (cls != WordClass::expression && !(k.entry->flags & formats::kPhrase))) {
      continue;
    }
    const auto w = static_cast<std::size_t>(starts), last = static_cast<std::size_t>(ends);
    const Edge& first = edges_[static_cast<std::size_t>(path_[w])];
    // (A phrase starts a word of its own: not a suffix the path hangs on the word before, nor
    // right after a word of kanji or katakana: 混雑時には is 時 じ / に / は, not 時には ときには.)
    if (first.length >= k.length || first.kind != kDictionary || first.source != &dictionary_ ||
        first.info.word_class == WordClass::suffix || first.info.word_class == WordClass::counter ||
        (first.start > 0 && (takes_reading(codes_[first.start - 1]) ||
                             is_katakana(codes_[first.start - 1])))) {
      continue;
    }
    // The path's words over the phrase's characters, all of the dictionary, and their reading.
    formats::Codes& said = phrase_said_;
    said.clear();
    bool words = true;
    for (std::size_t i = w; i <= last && words; ++i) {
      const Edge& e = edges_[static_cast<std::size_t>(path_[i])];
      words = e.kind == kDictionary && e.source == &dictionary_;
      if (!words) break;
      const auto r = dictionary_.reading(*e.entry);
      said.insert(said.end(), r.begin(), r.end());
    }
    if (!words) continue;
    const auto reading = dictionary_.reading(*k.entry);
    const bool same = std::equal(said.begin(), said.end(), reading.begin(), reading.end());
    if (same) {
      path_read_to_[k.start] = std::max<std::uint32_t>(path_read_to_[k.start], k.start + k.length);
    }
    spelt.push_back({n, w, last, same});
  }
  std::uint32_t mended_to = 0;  // the path's words before this have taken a phrase's reading
  for (const PhraseSpelt& p : spelt) {
    const Edge& k = edges_[p.edge];
    if (p.same || k.start < mended_to || path_read_to_[k.start] >= k.start + k.length) continue;
    split_phrase(k, p.first > 0 ? edges_[static_cast<std::size_t>(path_[p.first - 1])].right : 0,
                 pieces_);
    // (Not one that ends in a particle, which a word and its particles spell as often as the
    // phrase: 他に, その他の, 今日では read as their words alone are.)
    if (pieces_.size() != p.last - p.first + 1 ||
        pieces_.back()->word_class == WordClass::particle) {
      continue;
    }
    bool same = true;
    for (std::size_t i = 0; i < pieces_.size() && same; ++i) {
      same = pieces_[i]->surface_length ==
             edges_[static_cast<std::size_t>(path_[p.first + i])].length;
    }
    if (!same) continue;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      edges_[static_cast<std::size_t>(path_[p.first + i])].entry = pieces_[i];
    }
    mended_to = k.start + k.length;
  }
}

void Segmenter::read_prefixes() {
  // A prefix of one kanji is read as the word after it is: by its Chinese reading before a
  // compound of Chinese readings, by its native one before native words (大声援 だいせいえん,
  // 大行列 だいぎょうれつ; 大雨 おおあめ). The dictionary lists the common compounds of both kinds
  // whole (大掃除 おおそうじ); this reads the ones it lacks. Only the prefix's reading changes:
  // it stays the prefix it was found as, whatever class the dictionary gives that reading.
  for (std::size_t w = 0; w + 1 < path_.size(); ++w) {
    Edge& e = edges_[static_cast<std::size_t>(path_[w])];
    const Edge& next = edges_[static_cast<std::size_t>(path_[w + 1])];
    if (e.kind != kDictionary || e.info.word_class != WordClass::prefix || e.length != 1 ||
        e.source != &dictionary_ || !takes_reading(codes_[e.start]) ||
        any_chinese(dictionary_.shares(*e.entry)) || next.kind != kDictionary || next.length < 2) {
      continue;
    }
    const auto spelt = std::span<const Code>(codes_).subspan(next.start, next.length);
    if (!std::all_of(spelt.begin(), spelt.end(), takes_reading) ||
        !all_chinese(next.source->shares(*next.entry))) {
      continue;
    }
    const WordEntry* chinese = nullptr;
    dictionary_.prefixes(std::span<const Code>(codes_).subspan(e.start, 1),
                         [&](std::size_t, std::span<const WordEntry> entries) {
                           for (const WordEntry& o : entries) {
                             if (!(o.tags & formats::kPrefixSense) ||
                                 (o.flags & formats::kFromNames) ||
                                 !all_chinese(dictionary_.shares(o))) {
                               continue;
                             }
                             if (chinese == nullptr || ((o.flags & formats::kPriority) &&
                                                        !(chinese->flags & formats::kPriority))) {
                               chinese = &o;
                             }
                           }
                         });
    if (chinese != nullptr) e.entry = chinese;
  }
}

namespace {

void write_share(reading::MojiBuf& r, std::span<const Code> kana, bool on) {
  r.read.fill(' ');
  for (std::size_t i = 0; i < kana.size() && 2 * i + 1 < r.read.size(); ++i) {
    const Code c = on ? hira_to_kata(kana[i]) : kana[i];
    r.read[2 * i] = static_cast<unsigned char>(c >> 8);
    r.read[2 * i + 1] = static_cast<unsigned char>(c & 0xFF);
  }
}

constexpr std::size_t kRecordKana = 4;

}  // namespace

void share_word(std::span<reading::MojiBuf> word, std::span<const Code> reading,
                std::span<const std::uint8_t> shares, Stats& stats, ShareScratch& scratch) {
  const std::size_t n = word.size();
  std::size_t total = 0;
  for (const std::uint8_t share : shares) total += share & formats::kShareLength;
  if (shares.size() != n || total != reading.size()) return;
  // The kana of each character, then lengths evened out where a share is longer than a
  // record holds: the excess goes to the next kanji of the word, else to the one before.
  std::vector<std::size_t>& begin = scratch.begin;
  std::vector<std::size_t>& length = scratch.length;
  begin.resize(n);
  length.resize(n);
  std::size_t at = 0;
  for (std::size_t k = 0; k < n; ++k) {
    begin[k] = at;
    length[k] = shares[k] & formats::kShareLength;
    at += length[k];
  }
  std::vector<std::size_t>& holders = scratch.holders;
  holders.clear();
  for (std::size_t k = 0; k < n; ++k) {
    if (takes_reading(reading::character_code(word[k])) && length[k] > 0) holders.push_back(k);
  }
  for (std::size_t h = 0; h < holders.size(); ++h) {
    const std::size_t k = holders[h];
    if (length[k] <= kRecordKana) continue;
    ++stats.long_shares;
    std::size_t excess = length[k] - kRecordKana;
    // Shares of neighbouring holders are contiguous only when no kana lies between them.
    for (std::size_t g = h + 1; g < holders.size() && excess > 0; ++g) {
      const std::size_t m = holders[g];
      if (m != holders[g - 1] + 1) break;
      const std::size_t room = kRecordKana - std::min(kRecordKana, length[m]);
      const std::size_t moved = std::min(room, excess);
      // Move the tail of the chain one step at a time: every holder between gives its last
      // kana to the next, so the order of the kana is kept.
      for (std::size_t q = h; q < g; ++q) {
        length[holders[q]] -= moved;
        length[holders[q + 1]] += moved;
        begin[holders[q + 1]] -= moved;
      }
      excess -= moved;
    }
    for (std::size_t g = h; g > 0 && excess > 0; --g) {
      const std::size_t m = holders[g - 1];
      if (m + 1 != holders[g]) break;
      const std::size_t room = kRecordKana - std::min(kRecordKana, length[m]);
      const std::size_t moved = std::min(room, excess);
      for (std::size_t q = h; q >= g; --q) {
        length[holders[q]] -= moved;
        begin[holders[q]] += moved;
        length[holders[q - 1]] += moved;
      }
      excess -= moved;
    }
    // What no kanji of the word has room for goes on to the kana that follows the kanji in
    // the word, its okurigana (承り: 承 うけたま, り わり): that record then carries a reading
    // of its own, which every form prints in place of its kana and the markup forms take
    // into the kanji's group (承り うけたまわり). Only the reading of a kanji with nothing
    // after it in its word is cut (志 こころざし).
    const std::size_t next = k + 1;
    if (excess > 0 && next < n && !takes_reading(reading::character_code(word[next])) &&
        dict::is_kana(reading::character_code(word[next])) && excess + length[next] <= kRecordKana) {
      // (No holder after this kanji runs on past the kana, so the spans are final here.)
      begin[next] -= excess;
      length[next] += excess;
      length[k] -= excess;
      excess = 0;
      write_share(word[next], reading.subspan(begin[next], length[next]),
                  sjis::moj_chk(word[next].i_r.data()) == kClassKatakana);
    }
    if (excess > 0) ++stats.cut_shares;
  }
  for (const std::size_t k : holders) {
    write_share(word[k], reading.subspan(begin[k], length[k]),
                (shares[k] & formats::kOnShare) != 0);
  }
}

void Segmenter::split_phrase(const Edge& phrase, std::uint8_t before,
                             std::vector<const WordEntry*>& pieces) {
  pieces.clear();
  const WordEntry& e = *phrase.entry;
  const auto reading = dictionary_.reading(e);
  const std::size_t length = phrase.length, kana = reading.size();
  const auto text = std::span<const Code>(codes_).subspan(phrase.start, length);
  const ConnectionTable& table = connections();
  // Paths of words over the phrase's characters that read as its first kana, the cheapest for
  // each place, kana and connection bits of the last word, as the path weighs words: a word's
  // cost on the lattice (more for the phrase's last word in another form than the phrase's)
  // and its connection to the word before (ない after が is the adjective, after a verb's
  // form the auxiliary; し after 無理, which takes する, is する's).
  std::vector<Step>& steps = steps_of_phrase_;
  steps.clear();
  steps.push_back({0, 0, 0, before, -1, nullptr});
  int best = -1;
  for (std::size_t p = 0; p < length; ++p) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].position != p) continue;
      const Step from = steps[i];
      dictionary_.prefixes(text.subspan(p), [&](std::size_t l, std::span<const WordEntry> entries) {
        for (const WordEntry& w : entries) {
          // Words, not the phrase's own forms nor other phrases.
          if ((w.flags & formats::kPhrase) || w.word_class == WordClass::expression) continue;
          const auto said = dictionary_.reading(w);
          const std::size_t r = from.kana;
          if (r + said.size() > kana ||
              !std::equal(said.begin(), said.end(),
                          reading.begin() + static_cast<std::ptrdiff_t>(r))) {
            continue;
          }
          const bool last = p + l == length;
          if (last && r + said.size() != kana) continue;
          Edge probe;
          probe.start = static_cast<std::uint32_t>(phrase.start + p);
          probe.length = static_cast<std::uint32_t>(l);
          probe.kind = kDictionary;
          probe.info = {w.word_class, w.form, w.tags};
          mark(probe);
          // What the path weighed the word at, where it is on the lattice (or a word of its
          // class and form that beat it there); none for one the lattice left out (a kana
          // spelling of text written in kana).
          const Edge* weighed = nullptr;
          const auto before_start = [](const Edge& a, std::uint32_t at) { return a.start < at; };
          for (auto k = std::lower_bound(edges_.begin(), edges_.end(), probe.start, before_start);
               k != edges_.end() && k->start == probe.start; ++k) {
            if (k->kind != kDictionary || k->length != l) continue;
            if (k->entry == &w) {
              weighed = &*k;
              break;
            }
            if (k->info.word_class == w.word_class && k->info.form == w.form) weighed = &*k;
          }
          if (weighed == nullptr) continue;
          const int cost = from.cost + weighed->cost +
                           (last && w.form != e.form ? kBadConnection : 0) +
                           table.rows(probe.left, next_bits_[probe.start]).cost(from.right);
          const auto position = static_cast<std::uint16_t>(p + l);
          const auto read = static_cast<std::uint16_t>(r + said.size());
          const auto held = std::find_if(steps.begin(), steps.end(), [&](const Step& s) {
            return s.position == position && s.kana == read && s.right == probe.right;
          });
          const Step step{position, read, cost, probe.right, static_cast<int>(i), &w};
          if (held == steps.end()) {
            steps.push_back(step);
          } else if (cost < held->cost) {
            *held = step;
          }
        }
      }, &steps_);
    }
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].position == length && steps[i].kana == kana &&
        (best < 0 || steps[i].cost < steps[static_cast<std::size_t>(best)].cost)) {
      best = static_cast<int>(i);
    }
  }
  for (int i = best; i > 0; i = steps[static_cast<std::size_t>(i)].from) {
    pieces.push_back(steps[static_cast<std::size_t>(i)].entry);
  }
  std::reverse(pieces.begin(), pieces.end());
}

void Segmenter::apply(std::span<reading::MojiBuf> sentence) {
  const std::size_t n = sentence.size();
  stats_.records += n;
  found_.clear();
  bool joined = false;  // the edge before joined this one
  for (std::size_t w = 0; w < path_.size(); ++w) {
    const Edge& e = edges_[static_cast<std::size_t>(path_[w])];
    const std::size_t last = e.start + e.length - 1;
    // Kanji and kana that no dictionary word covers join their neighbours of the same kind:
    // an unknown run of kanji is one word, and so is a run of hiragana between words.
    const bool joins_next =
        (e.kind == kKanji || e.kind == kKana) && w + 1 < path_.size() &&
        edges_[static_cast<std::size_t>(path_[w + 1])].kind == e.kind;
    // A phrase of the dictionary reads as a whole (お腹が空いた すいた, not あいた) but is the
    // words it is spelt of: the particles in it are words of their own (電源 / を / 入れる).
    pieces_.clear();
    const auto spelt = std::span<const Code>(codes_).subspan(e.start, e.length);
    if (e.kind == kDictionary && std::any_of(spelt.begin(), spelt.end(), takes_reading) &&
        ((e.entry->flags & formats::kPhrase) || e.info.word_class == WordClass::expression)) {
      split_phrase(e, w > 0 ? edges_[static_cast<std::size_t>(path_[w - 1])].right : 0, pieces_);
    }
    const auto found_word = [&](std::size_t start, formats::WordClass cls, formats::WordForm form,
                                bool dictionary) {
      if (!keep_words_) return;
      formats::FoundWord& f = found_.emplace_back();
      f.start = static_cast<std::uint32_t>(start);
      f.word_class = cls;
      f.form = form;
      f.dictionary = dictionary;
    };
    if (!pieces_.empty()) {
      std::size_t at = e.start;
      for (const WordEntry* piece : pieces_) {
        found_word(at, piece->word_class, piece->form, true);
        at += piece->surface_length;
        sentence[at - 1].seg = '1';
        ++stats_.words;
      }
    } else {
      if (!joined) {
        const bool dictionary = e.kind == kDictionary || e.kind == kUser;
        found_word(e.start, dictionary ? e.info.word_class : formats::WordClass::noun,
                   dictionary ? e.info.form : formats::WordForm::base, dictionary);
      }
      if (!joins_next) {
        sentence[last].seg = '1';
        ++stats_.words;
      }
    }
    joined = joins_next;
    if (e.kind == kNumber) {
      ++stats_.numbers;
      const auto& number = numbers_[e.number];
      for (std::size_t k = 0; k < e.length && k < number.shares.size(); ++k) {
        const bool on = k < number.on.size() && number.on[k];
        if (!number.shares[k].empty()) write_share(sentence[e.start + k], number.shares[k], on);
      }
      continue;
    }
    if (e.kind == kGiven) {
      const GivenWord& g = given_[e.number];
      share_word(sentence.subspan(e.start, e.length), g.reading, g.shares, stats_, scratch_);
      continue;
    }
    if (e.kind != kDictionary && e.kind != kUser) continue;
    if (!joins_next) ++stats_.dictionary_words;
    share_word(sentence.subspan(e.start, e.length), e.source->reading(*e.entry),
               e.source->shares(*e.entry), stats_, scratch_);
  }
  // 々 after a kanji that kept the reading stage's doubled reading (月々: 月 つきづき): the
  // second half belongs to the mark.
  for (std::size_t i = 1; i < n; ++i) {
    if (codes_[i] != kRepeat || own_readings_[i].length != 0) continue;
    // The records as they are now: a dictionary word may have given either its share.
    const Segmenter::OwnReading before = own_reading(sentence[i - 1]);
    if (before.length < 2 || before.length % 2 != 0 || own_reading(sentence[i]).length != 0) continue;
    const std::size_t half = before.length / 2;
    const auto kana = std::span<const Code>(before.kana).first(before.length);
    const bool doubled = std::equal(kana.begin() + 1, kana.begin() + half, kana.begin() + half + 1);
    if (!doubled) continue;
    const bool on = sentence[i - 1].read[0] == 0x83;  // katakana: an ON reading
    const auto first = kana.first(half);
    const auto second = kana.subspan(half);
    write_share(sentence[i - 1], first, on);
    write_share(sentence[i], second, on);
  }
}

void Segmenter::tail(std::span<const reading::MojiBuf> records, formats::Codes& out) {
  out.clear();
  for (std::size_t k = records.size() >= 2 ? records.size() - 2 : 0; k < records.size(); ++k) {
    out.push_back(reading::character_code(records[k]));
  }
}

bool Segmenter::kana_text(std::span<const reading::MojiBuf> records) {
  // (Not text with a kanji here and there among its kana, as for learners: a kana spelling
  // there could take a kanji's word away from it, 縄 なわ of 行なわず.)
  return std::none_of(records.begin(), records.end(),
                      [](const reading::MojiBuf& r) { return takes_reading(reading::character_code(r)); });
}

void Segmenter::segment(std::span<reading::MojiBuf> sentence) {
  segment(sentence, kana_text(sentence));
}

void Segmenter::segment(std::span<reading::MojiBuf> sentence, bool kana_text) {
  segment(sentence, kana_text, {});
}

void Segmenter::segment(std::span<reading::MojiBuf> sentence, bool kana_text,
                        std::span<const GivenWord> given, std::span<const Code> before) {
  found_.clear();
  if (sentence.empty()) return;
  kana_text_ = kana_text;
  given_ = given;
  before_ = before;
  build_edges(sentence);
  choose_path();
  apply(sentence);
}

}  // namespace words
