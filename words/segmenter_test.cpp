// The word stage over a small fixture dictionary: where words end, which reading a surface
// takes, how a reading is shared out over the records.
#include "words/segmenter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sjislib/sjislib.h"
#include "words/test_text.h"

namespace words {
namespace {

using formats::Codes;
using formats::WordClass;
using formats::WordForm;

using test::codes;
using test::convert;

using test::utf8;

struct Word {
  const char* surface;
  const char* reading;
  std::vector<std::uint8_t> shares;
  WordClass word_class = WordClass::noun;
  std::uint8_t flags = formats::kPriority;
  WordForm form = WordForm::base;
  std::uint16_t tags = 0;
  std::int8_t bias = 0;
};

constexpr std::uint8_t kOn = formats::kOnShare;

const std::vector<Word>& fixture() {
  static const std::vector<Word> words = {
      {"今日", "きょう", {2, 1}, WordClass::noun, formats::kPriority | formats::kSpecialReading},
      {"今日", "こんにち", {2 | kOn, 2 | kOn}},
      {"外", "がい", {2 | kOn}, WordClass::suffix},
      {"外", "そと", {2}},
      {"外", "ほか", {2}, WordClass::noun, formats::kPriority | formats::kUsuallyKana},
      {"寒い", "さむい", {2, 1}, WordClass::adjective},
      {"寒く", "さむく", {2, 1}, WordClass::adjective, formats::kPriority, WordForm::continuative},
      {"読む", "よむ", {1, 1}, WordClass::verb},
      {"読み", "よみ", {1, 1}, WordClass::verb, formats::kPriority, WordForm::continuative},
      {"読ま", "よま", {1, 1}, WordClass::verb, formats::kPriority, WordForm::irrealis},
      {"読ん", "よん", {1, 1}, WordClass::verb, formats::kPriority, WordForm::sound_change},
      {"本", "ほん", {2 | kOn}},
      {"予想", "よそう", {1 | kOn, 2 | kOn}},
      {"佐々木", "ささき", {1, 1, 1}, WordClass::name},
      {"承知", "うけたまわち", {5, 1}},  // a made-up long share
      {"承り", "うけたまわり", {5, 1}, WordClass::verb, formats::kPriority, WordForm::continuative},
      {"志", "こころざし", {5}},
      {"来", "こ", {1}, WordClass::verb, formats::kPriority, WordForm::irrealis},
      {"来", "き", {1}, WordClass::verb, formats::kPriority, WordForm::continuative},
      {"人", "にん", {2 | kOn}, WordClass::counter},
      {"人", "じん", {2 | kOn}, WordClass::suffix},
      {"人", "ひと", {2}, WordClass::noun, formats::kPriority | formats::kUsuallyKana},
      {"ながら", "ながら", {1, 1, 1}, WordClass::particle},
      {"熱", "ねつ", {2 | kOn}},
      {"熱", "あつ", {2}, WordClass::adjective, formats::kPriority, WordForm::stem},
      {"が", "が", {1}, WordClass::particle},
      {"何", "なん", {2}, WordClass::pronoun},
      {"何", "なに", {2}, WordClass::pronoun},
      {"風", "かぜ", {2}},
      {"風", "ふう", {2 | kOn}, WordClass::adjectival_noun, formats::kPriority, WordForm::base,
       formats::kSuffixSense},
      {"平野", "へいや", {2 | kOn, 1 | kOn}},
      // a name many full names hold (the builder's bias), and one few do
      {"平野", "ひらの", {2, 1}, WordClass::name, formats::kFromNames, WordForm::base, 0, -6},
      {"新人", "しんじん", {2 | kOn, 2 | kOn}},
      {"新人", "あらと", {2, 1}, WordClass::name, formats::kFromNames},
      {"さん", "さん", {1, 1}, WordClass::suffix},
      {"田中", "たなか", {1, 2}, WordClass::name, formats::kFromNames},
      {"田中", "たなた", {1, 2}, WordClass::name, formats::kFromNames | formats::kSpecialReading},
      {"下り", "おり", {1, 1}, WordClass::verb, formats::kPriority, WordForm::stem},
      {"下り", "くだり", {2, 1}},
      {"て", "て", {1}, WordClass::particle},
      {"用い", "もちい", {2, 1}, WordClass::verb, formats::kPriority, WordForm::stem},
      {"用", "よう", {2 | kOn}},
      {"水", "みず", {2}},
      {"水の", "にずの", {2, 1}, WordClass::name, formats::kFromNames | formats::kSpecialReading},
      {"の", "の", {1}, WordClass::particle},
      {"は", "は", {1}, WordClass::particle},
      {"を", "を", {1}, WordClass::particle},
      {"ます", "ます", {1, 1}, WordClass::auxiliary},
      {"ない", "ない", {1, 1}, WordClass::auxiliary},
      {"だ", "だ", {1}, WordClass::auxiliary},
      {"た", "た", {1}, WordClass::auxiliary},
      {"一覧", "いちらん", {2 | kOn, 2 | kOn}, WordClass::noun, formats::kPriority, WordForm::base,
       formats::kTakesSuru},
      {"一覧表", "いちらんひょう", {2 | kOn, 2 | kOn, 3 | kOn}},
      {"表示", "ひょうじ", {3 | kOn, 1 | kOn}, WordClass::noun, formats::kPriority, WordForm::base,
       formats::kTakesSuru},
      {"示し", "しめし", {2, 1}, WordClass::verb, formats::kPriority, WordForm::continuative},
      {"し", "し", {1}, WordClass::verb, formats::kPriority, WordForm::continuative, formats::kSuru},
      {"今", "いま", {2}, WordClass::noun, formats::kPriority, WordForm::base, formats::kAdverbial},
      {"今来", "こんらい", {2 | kOn, 2 | kOn}, WordClass::noun, 0},
      {"花", "はな", {2}},
      {"花の香", "はなのか", {2, 1, 1}, WordClass::noun, 0},
      {"香り", "かおり", {2, 1}},
      {"唯一", "ゆいいつ", {2 | kOn, 2 | kOn}},
      {"唯一", "ゆいつ", {1, 2 | kOn}, WordClass::noun, formats::kPriority | formats::kSpecialReading},
      {"時", "じ", {1 | kOn}, WordClass::suffix},
      {"時", "とき", {2}},
      {"時に", "ときに", {2, 1}, WordClass::conjunction},
      {"に", "に", {1}, WordClass::particle},
      {"並", "なみ", {2}},
      {"並ん", "ならん", {2, 1}, WordClass::verb, formats::kPriority, WordForm::sound_change},
      {"んで", "んで", {1, 1}, WordClass::conjunction},
      {"で", "で", {1}, WordClass::particle, 0},  // rare here, so that only the contraction tells
      {"愚か", "おろか", {2, 1}, WordClass::adjectival_noun},
      {"愚", "ぐ", {1 | kOn}},
      {"かさ", "かさ", {1, 1}, WordClass::noun, formats::kPriority | formats::kKanaSpelling},
      {"さ", "さ", {1}, WordClass::suffix},
      {"増", "ぞう", {2 | kOn}, WordClass::noun, 0},
      {"経て", "たて", {1, 1}, WordClass::verb, formats::kPriority, WordForm::conditional},
      {"経", "へ", {1}, WordClass::verb, formats::kPriority, WordForm::stem},
      {"たいてい", "たいてい", {1, 1, 1, 1}, WordClass::adjectival_noun},
      {"家", "いえ", {2}},
      {"家", "け", {1 | kOn}, WordClass::suffix},
      {"値", "あたい", {3}},
      {"値", "ち", {1 | kOn}, WordClass::suffix, 0},
      {"活火山", "かつかざん", {2 | kOn, 1 | kOn, 2 | kOn}, WordClass::noun, 0},
      {"活火山", "かっかざん", {2 | kOn, 1 | kOn, 2 | kOn}, WordClass::noun, 0},
      {"次", "つぎ", {2}},
      {"郎", "ろう", {2 | kOn}, WordClass::suffix, 0},
      {"次郎", "じろう", {1 | kOn, 2 | kOn}, WordClass::name, formats::kFromNames, WordForm::base,
       formats::kGivenName},
      {"次郎", "つぐお", {2, 1}, WordClass::name, formats::kFromNames},
      {"甲信", "こうしん", {2 | kOn, 2 | kOn}, WordClass::name, formats::kFromNames,
       WordForm::base, formats::kPlaceName},
      {"甲信", "こうのぶ", {2 | kOn, 2}, WordClass::name, formats::kFromNames},
      {"られ", "られ", {1, 1}, WordClass::verb, formats::kPriority, WordForm::stem},
      {"来", "らい", {2 | kOn}, WordClass::suffix},
      {"前", "まえ", {2}, WordClass::noun, formats::kPriority, WordForm::base,
       formats::kSuffixSense},
      {"前", "ぜん", {2 | kOn}},
      {"五七五", "ごしちご", {1 | kOn, 2 | kOn, 1 | kOn}, WordClass::noun, 0},
      {"千代", "ちよ", {1, 1}},
      {"五分", "ごぶ", {1 | kOn, 1 | kOn}},
      {"五分", "ごふん", {1 | kOn, 2 | kOn}, WordClass::noun, 0},
      {"二分", "にぶん", {1 | kOn, 2 | kOn}},
      {"築", "ちく", {2 | kOn}, WordClass::suffix, 0, WordForm::base, formats::kPrefixSense},
      {"大輔", "だゆう", {1, 2}, WordClass::noun, formats::kSpecialReading},
      {"大輔", "だいすけ", {2 | kOn, 2}, WordClass::name, formats::kFromNames, WordForm::base, 0, -6},
      {"山輔", "やますけ", {2, 2}, WordClass::name, formats::kFromNames},
      {"山輔", "さんぽ", {2 | kOn, 1}, WordClass::noun, formats::kSpecialReading},
      {"方", "かた", {2}, WordClass::noun, formats::kPriority, WordForm::base, formats::kHonorific},
      {"方", "ほう", {2 | kOn}},
      {"上", "うえ", {2}},
      {"希望", "きぼう", {1 | kOn, 2 | kOn}},
      {"あの", "あの", {1, 1}, WordClass::prenominal},
      {"杉", "すぎ", {2}},
      {"杉山", "すぎやま", {2, 2}, WordClass::name, formats::kFromNames},
      {"山", "さん", {2 | kOn}, WordClass::suffix},
      {"山先", "やまさき", {2, 2}, WordClass::name, formats::kFromNames},
      {"先生", "せんせい", {2 | kOn, 2 | kOn}},
      {"ます", "ます", {1, 1}, WordClass::noun, formats::kKanaSpelling | formats::kUsuallyKana},
      {"様", "さま", {2}, WordClass::suffix},
      {"様", "よう", {2}, WordClass::suffix, formats::kPriority | formats::kUsuallyKana,
       WordForm::base, formats::kAlsoNoun},
      {"劇作", "げきさく", {2 | kOn, 2 | kOn}},
      {"劇作家", "げきさっか", {2 | kOn, 2 | kOn, 1 | kOn}, WordClass::noun, 0},
      {"日間", "ひあい", {1, 2}, WordClass::noun, 0},
      {"末", "すえ", {2}},
      {"末", "まつ", {2 | kOn}, WordClass::suffix, formats::kPriority, WordForm::base,
       formats::kSuffixSense | formats::kAlsoNoun},
      {"四月一日", "わたぬき", {1, 1, 1, 1}, WordClass::name,
       formats::kFromNames | formats::kSpecialReading},
      {"上っ", "のぼっ", {2, 1}, WordClass::verb, 0, WordForm::sound_change},
      {"って", "って", {1, 1}, WordClass::particle},
      {"呼び出し", "よびだし", {1, 1, 1, 1}},
      {"とも", "とも", {1, 1}, WordClass::particle},
      {"ねば", "ねば", {1, 1}, WordClass::auxiliary},
      {"無", "む", {1 | kOn}, WordClass::prefix, 0},
      {"無通", "ぶづ", {1, 1}, WordClass::name, formats::kFromNames},
      {"通信", "つうしん", {2 | kOn, 2 | kOn}},
      {"信", "しん", {2 | kOn}},
      {"行わ", "おこなわ", {3, 1}, WordClass::verb, formats::kPriority, WordForm::irrealis},
      {"行", "ぎょう", {3 | kOn}},
      {"わ", "わ", {1}, WordClass::particle},
      {"なら", "なら", {1, 1}, WordClass::auxiliary},
      {"同じ", "おなじ", {2, 1}},
      {"同じ", "どうじ", {2 | kOn, 1}, WordClass::verb, 0, WordForm::continuative},
      {"本とも", "ほんとも", {2, 1, 1}, WordClass::noun, 0},
      {"初め", "はじめ", {2, 1}},  // first, as in EDICT: of two equal paths the later wins
      {"初め", "そめ", {1, 1}, WordClass::verb, formats::kPriority, WordForm::stem},
      {"見出し", "みだし", {1, 1, 1}},
      {"見出し", "みいだし", {2, 1, 1}, WordClass::verb, formats::kPriority,
       WordForm::continuative},
      {"内", "うち", {2}},
      {"内", "ない", {2 | kOn}, WordClass::suffix},
      {"中", "なか", {2}},
      {"中", "ちゅう", {3 | kOn}, WordClass::noun, formats::kPriority, WordForm::base,
       formats::kSuffixSense},
      {"麩", "ふ", {1 | kOn}, WordClass::noun, 0},
      {"毎", "まい", {2 | kOn}, WordClass::prefix},
      {"毎", "ごと", {2}, WordClass::noun, formats::kPriority | formats::kUsuallyKana},
      {"い", "い", {1}, WordClass::verb, formats::kPriority, WordForm::stem},
      {"てい", "てい", {1, 1}, WordClass::noun, 0},
      {"ない", "ない", {1, 1}, WordClass::suffix, 0},
      {"山", "やま", {2}},
      {"頂", "いただき", {4}},
      {"頂上", "ちょうじょう", {3 | kOn, 3 | kOn}},
      {"上", "うえ", {2}},
      {"希望", "きぼう", {1 | kOn, 2 | kOn}},
      {"山の頂", "やまのいただき", {2, 1, 4}, WordClass::expression, formats::kPhrase},
      {"間隙がな", "ますきがな", {1, 2, 1, 1}, WordClass::expression, formats::kPhrase},
      {"間隙", "かんげき", {2 | kOn, 2 | kOn}},
      {"街", "がい", {2 | kOn}, WordClass::suffix},
      {"街", "まち", {2}, WordClass::noun, 0},
      {"学生", "がくせい", {2 | kOn, 2 | kOn}},
      {"的", "てき", {2 | kOn}, WordClass::suffix},
      {"的", "まと", {2}, WordClass::noun, 0},
      {"な", "な", {1}, WordClass::particle},
      {"き", "き", {1}, WordClass::noun, formats::kPriority | formats::kKanaSpelling},
      {"。", "", {0}, WordClass::noun, 0},
  };
  return words;
}

std::vector<unsigned char> fixture_bytes() {
  std::vector<formats::WordSpec> words;
  for (const Word& w : fixture()) {
    formats::WordSpec s;
    s.surface = codes(w.surface);
    s.reading = codes(w.reading);
    s.shares = w.shares;
    s.word_class = w.word_class;
    s.flags = w.flags;
    s.form = w.form;
    s.tags = w.tags;
    s.bias = w.bias;
    words.push_back(s);
  }
  return formats::build_word_dictionary(words, {});
}

// Records as the reading stage makes them: the character, its class letter, and the reading
// its rules chose (given per kanji, in hiragana for KUN and katakana for ON).
std::vector<reading::MojiBuf> records(std::string_view text,
                                      const std::map<std::size_t, std::string>& own = {}) {
  std::vector<reading::MojiBuf> out;
  for (const auto c : codes(text)) {
    reading::MojiBuf r = reading::fresh_record();
    if (c > 0xFF) {
      r.i_r = {static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c & 0xFF)};
    } else {
      r.i_r = {static_cast<unsigned char>(c), ' '};
    }
    const int cls = sjis::moj_chk(r.i_r.data());
    r.k_c = static_cast<unsigned char>(cls < 0 ? '@' : 'A' + cls);
    if (const auto it = own.find(out.size()); it != own.end()) {
      const Codes kana = codes(it->second);
      for (std::size_t k = 0; k < kana.size() && k < 4; ++k) {
        r.read[2 * k] = static_cast<unsigned char>(kana[k] >> 8);
        r.read[2 * k + 1] = static_cast<unsigned char>(kana[k] & 0xFF);
      }
    }
    out.push_back(r);
  }
  return out;
}

// The words as "surface(reading of each record that has one)" separated by " / ".
std::string shown(const std::vector<reading::MojiBuf>& recs) {
  std::string out;
  for (const auto& r : recs) {
    Codes c = {r.i_r[1] == ' ' && r.i_r[0] < 0x80
                   ? formats::Code{r.i_r[0]}
                   : static_cast<formats::Code>(r.i_r[0] << 8 | r.i_r[1])};
    out += utf8(c);
    Codes kana;
    for (std::size_t k = 0; k + 1 < 8 && r.read[k] >= 0x81; k += 2) {
      kana.push_back(static_cast<formats::Code>(r.read[k] << 8 | r.read[k + 1]));
    }
    if (!kana.empty()) {
      out += '(';
      out += utf8(kana);
      out += ')';
    }
    if (r.seg == '1') out += " / ";
  }
  return out;
}

class SegmenterTest : public ::testing::Test {
 protected:
  SegmenterTest() : bytes_(fixture_bytes()), dic_(*formats::WordDictionary::from_bytes(bytes_)) {}

  std::string run(std::string_view text, const std::map<std::size_t, std::string>& own = {}) {
    auto recs = records(text, own);
    const auto before = recs;
    Segmenter s(dic_);
    s.segment(recs);
    // Only read and seg may change.
    for (std::size_t i = 0; i < recs.size(); ++i) {
      EXPECT_EQ(recs[i].i_r, before[i].i_r);
      EXPECT_EQ(recs[i].k_c, before[i].k_c);
      EXPECT_EQ(recs[i].p_o_s, before[i].p_o_s);
      EXPECT_EQ(recs[i].conj, before[i].conj);
    }
    stats_ = s.stats();
    return shown(recs);
  }

  std::vector<unsigned char> bytes_;
  formats::WordDictionary dic_;
  Stats stats_;
};

TEST_F(SegmenterTest, WordsEndWhereTheDictionarySays) {
  struct Case {
    const char* text;
    std::map<std::size_t, std::string> own;
    const char* expected;
  };
  const Case cases[] = {
      // A common reading of its own beats the one that splits over the kanji.
      {"今日は", {{0, "コン"}, {1, "ニチ"}}, "今(きょ)日(う) / は / "},
      // ... but not one that only leaves a kana out of a reading that splits over the kanji.
      {"唯一の", {}, "唯(ユイ)一(イツ) / の / "},
      // Stems say what follows them: a continuative before ます, irrealis before ない.
      {"本を読みます。", {{0, "ホン"}, {2, "よ"}}, "本(ホン) / を / 読(よ)み / ます / 。 / "},
      {"読まない", {{0, "よ"}}, "読(よ)ま / ない / "},
      {"行わねば", {{0, "ギョウ"}}, "行(おこな)わ / ねば / "},
      {"寒くない", {{0, "さむ"}}, "寒(さむ)く / ない / "},
      // な after a continuative starts ながら; ない is the negative, after the irrealis.
      {"来ない", {{0, "ライ"}}, "来(こ) / ない / "},
      {"来ながら", {{0, "ライ"}}, "来(き) / ながら / "},
      {"で来られない", {{1, "ライ"}}, "で / 来(こ) / られ / ない / "},
      // The reading stage's rules say nothing of a reading that does not split over the
      // kanji: it is not the nearer for that.
      {"田中", {{0, "た"}, {1, "チュウ"}}, "田(た)中(なか) / "},
      // The particle て follows the forms of verbs, not nouns.
      {"下りて", {{0, "くだ"}}, "下(お)り / て / "},
      // An ichidan stem is its continuative too, which may end a clause.
      {"用い。", {{0, "ヨウ"}}, "用(もち)い / 。 / "},
      // Names are written in kanji: one that ends in a hiragana is likelier a word and its
      // particle.
      {"水の", {{0, "みず"}}, "水(みず) / の / "},
      // An adjective's bare stem takes its endings, not a particle.
      {"熱が", {{0, "ネツ"}}, "熱(ネツ) / が / "},
      // Before が or を the noun, not the adjectival noun of the same spelling.
      {"風が", {{0, "フウ"}}, "風(かぜ) / が / "},
      // One that is a suffix too hangs on what qualifies it; after a particle or a pause the
      // kanji is the noun.
      {"予想風に", {{2, "フウ"}}, "予(ヨ)想(ソウ) / 風(フウ) / に / "},
      {"ない風に", {{2, "フウ"}}, "ない / 風(フウ) / に / "},
      {"が風に", {{1, "フウ"}}, "が / 風(かぜ) / に / "},
      {"、風に", {{1, "フウ"}}, "、 / 風(かぜ) / に / "},
      // A final に is said ん before the t and d rows: 何だ なんだ, but 何を なにを.
      {"何だ", {{0, "カ"}}, "何(なん) / だ / "},
      {"何を", {{0, "カ"}}, "何(なに) / を / "},
      {"何メートル", {{0, "カ"}}, "何(なん) / メ" "ー" "ト" "ル / "},
      // Of readings that differ only in a sound said as っ, the one said so, however near the
      // rules' reading spelt out kanji by kanji is.
      {"活火山", {{0, "カツ"}, {1, "カ"}, {2, "ザン"}}, "活(カッ)火(カ)山(ザン) / "},
      // A verb of kanji does not follow a noun without a particle between, but for a noun
      // that stands as an adverb; and する after a noun that takes it is as one word.
      {"一覧表示します", {}, "一(イチ)覧(ラン) / 表(ヒョウ)示(ジ) / し / ます / "},
      {"今来た", {{0, "コン"}, {1, "ライ"}}, "今(いま) / 来(き) / た / "},
      // A kana of no word right after a kanji is the okurigana of a word before it.
      {"花の香りが", {{0, "はな"}, {2, "コウ"}}, "花(はな) / の / 香(かお)り / が / "},
      // An adjectival noun takes the suffixes of kana that make nouns of it, not those of
      // kanji.
      {"愚かさ", {{0, "グ"}}, "愚(おろ)か / さ / "},
      {"たいてい家", {{4, "いえ"}}, "たいてい / 家(いえ) / "},
      // A conditional stem before anything but ば is an imperative, which never runs into a
      // kanji.
      {"経て大", {{0, "ケイ"}, {2, "ダイ"}}, "経(へ) / て / 大(ダイ) / "},
      // A word that starts with ん is a contraction of speech; after a kanji the ん is a
      // verb's sound change.
      {"並んで", {{0, "なみ"}}, "並(なら)ん / で / "},
      // A percent sign ends a number, and a kanji after it is its suffix: read by the
      // dictionary, not as the reading stage had it.
      {"15%増", {{3, "ま"}}, "15% / 増(ゾウ) / "},
      // A conjunction starts a clause; after a word a kanji is its suffix.
      {"エラー時に", {{3, "とき"}}, "エ" "ラ" "ー / 時(ジ) / に / "},
      {"時に", {{0, "とき"}}, "時(とき)に / "},
      // So it is after a closing quote or bracket, with a blank after a quote between.
      {"「本」内", {{3, "うち"}}, "「 / 本(ホン) / 」 / 内(ナイ) / "},
      {"'本' 内", {{4, "うち"}}, "' / 本(ホン) / ' /   / 内(ナイ) / "},
      // So it is after a noun made of verbs' stems, which ends in kana.
      {"呼び出し時に", {{4, "とき"}}, "呼(よ)び出(だ)し / 時(ジ) / に / "},
      {"呼び出し中", {{4, "なか"}}, "呼(よ)び出(だ)し / 中(チュウ) / "},
      // A title of address follows a name.
      {"平野さん", {{0, "ヘイ"}, {1, "ヤ"}}, "平(ひら)野(の) / さん / "},
      {"新人さん", {{0, "シン"}, {1, "ジン"}}, "新(シン)人(ジン) / さん / "},
      {"平野は", {{0, "ヘイ"}, {1, "ヤ"}}, "平(ヘイ)野(ヤ) / は / "},
      // A man's or a woman's own name mixes ON and KUN readings freely: its ON shares do not
      // count against it as a family name's do. Of equal paths, the one of fewer words.
      {"次郎が", {{0, "ジ"}, {1, "ロウ"}}, "次(ジ)郎(ロウ) / が / "},
      // So does a place's name that no person bears (関東甲信 こうしん, beside the surname).
      {"甲信は", {}, "甲(コウ)信(シン) / は / "},
      // Kanji digits in a row are a code read digit by digit, unless the dictionary has a
      // word of just those numerals.
      {"五七五の", {}, "五(ゴ)七(シチ)五(ゴ) / の / "},
      {"五七三の", {}, "五(ゴ)七(なな)三(サン) / の / "},
      // Numerals and a counter are a count, unless they spell a common word the dictionary
      // never reads as the count; a count the dictionary also gives stays one, and a tenth
      // after 割 is read by what stands before it.
      {"千代の", {}, "千(ち)代(よ) / の / "},
      {"三十代の", {}, "三(サン)十(ジュウ)代(ダイ) / の / "},
      {"五分の", {}, "五(ゴ)分(フン) / の / "},
      {"三割二分の", {}, "三(サン)割(わり) / 二(ニ)分(ブ) / の / "},
      // A name many people bear is as likely as a rare word of its spelling; one few bear
      // is not.
      {"大輔は", {}, "大(ダイ)輔(すけ) / は / "},
      {"山輔は", {}, "山(サン)輔(ぽ) / は / "},
      // After a noun and の an honorific reading is the less likely.
      // (Before a particle of place or comparison; not after an honorific prefix.)
      {"上の方に", {}, "上(うえ) / の / 方(ホウ) / に / "},
      {"あの方に", {}, "あの / 方(かた) / に / "},
      {"ご希望の方に", {}, "ご / 希(キ)望(ボウ) / の / 方(かた) / に / "},
      // Kana that spell an ending right after a kanji are the ending, not a noun usually
      // written in kana.
      {"何人来ますか", {}, "何(なん)人(ニン) / 来(き) / ます / か / "},
      // A name whose last kanji a name runs on from is no weaker for it: only the words do
      // (杉山 is no phrase cut by 山先 やまさき).
      {"杉山先生", {}, "杉(すぎ)山(やま) / 先(セン)生(セイ) / "},
      // Before a number, a rare reading that is a prefix is that prefix.
      {"築十年の", {{0, "つい"}}, "築(チク) / 十(ジュウ)年(ネン) / の / "},
      {"築3年", {{0, "つい"}}, "築(チク) / 3年(ネン) / "},
      // A pronoun takes する as its object, the を speech drops.
      {"何して", {{0, "ナン"}}, "何(なに) / し / て / "},
      // A counter spelt with a kana first counts digits before a blank too.
      {"3 か月", {}, "3 /   / か月(ゲツ) / "},
      {"1 つの", {}, "1 /   / つ / の / "},
      // After a word, a common reading EDICT also gives as a suffix wins over an ON reading
      // of no suffix's sense.
      {"予想前", {{0, "ヨ"}, {1, "ソウ"}}, "予(ヨ)想(ソウ) / 前(まえ) / "},
      // A counter counts numbers: after another word the kanji is its suffix.
      {"ドイツ人", {{3, "ニン"}}, "ド" "イ" "ツ / 人(ジン) / "},
      {"3人", {{1, "ジン"}}, "3人(ニン) / "},
      // So is a counter set apart from its digits by a blank, or after a conversion of
      // printf's that prints a number; not after one that prints a string, nor after %%.
      {"3 日間", {}, "3 /   / 日(ニチ)間(カン) / "},
      {"10 分", {{3, "ブン"}}, "10 /   / 分(プン) / "},
      {"%d 人", {{3, "ジン"}}, "%d /   / 人(ニン) / "},
      {"%5lu人", {{4, "ジン"}}, "%5lu / 人(ニン) / "},
      {"%s 人", {{3, "ジン"}}, "%s /   / 人(ジン) / "},
      {"%%d 人", {{4, "ジン"}}, "%%d /   / 人(ジン) / "},
      // A kanji of the week in brackets after a date is that weekday; elsewhere the word.
      {"3日（水）", {{3, "みず"}}, "3日(ニチ) / （ / 水(スイ) / ） / "},
      {"3/4(水・日)", {{4, "みず"}}, "3/4( / 水(スイ) / ・ / 日(ニチ) / ) / "},
      {"3日（祝）", {{3, "いわ"}}, "3日(ニチ) / （ / 祝(シュク) / ） / "},
      {"は（水）", {{2, "みず"}}, "は / （ / 水(みず) / ） / "},
      {"3日（水の）", {{3, "みず"}}, "3日(ニチ) / （ / 水(みず) / の / ） / "},
      // A counter needs its number: it starts no sentence.
      {"人は", {{0, "ジン"}}, "人(ひと) / は / "},
      // A single kanji after a noun is a suffix; alone before a particle it is the noun, and
      // of the nouns the reading not usually written in kana.
      // ... unless a word of the dictionary holds the word and the kanji whole, rare or not:
      // it says how the kanji reads after that word.
      {"劇作家だ", {}, "劇(ゲキ)作(サッ)家(カ) / だ / "},
      {"予想外だ", {{0, "ヨ"}, {1, "ソウ"}, {2, "そと"}}, "予(ヨ)想(ソウ) / 外(ガイ) / だ / "},
      {"外は寒い", {{0, "ほか"}, {2, "さむ"}}, "外(そと) / は / 寒(さむ)い / "},
      // 々 takes the repeated kanji's share.
      {"佐々木", {{0, "さ"}}, "佐(さ)々(さ)木(き) / "},
      // Runs the dictionary lacks: kanji keep their own readings and form one word, katakana
      // and letters one word each.
      {"鬱鬱は", {{0, "ウツ"}, {1, "ウツ"}}, "鬱(ウツ)鬱(ウツ) / は / "},
      // ... but a kanji the reading stage left unread takes even a rare word's reading.
      {"麩を", {}, "麩(フ) / を / "},
      {"コーヒーをＤＶＤ２", {}, "コ" "ー" "ヒ" "ー / を / ＤＶＤ２ / "},
      // A blank between a word of letters and a kanji only sets the word apart: the kanji
      // is its suffix all the same; after kana it is a word of its own.
      {"MRU 値", {{4, "あたい"}}, "MRU /   / 値(チ) / "},
      {"は 値", {{2, "あたい"}}, "は /   / 値(あたい) / "},
      // A suffix that is a noun too follows a clause as a noun does; a title of address
      // only a name or a noun.
      {"読む様に", {{0, "よ"}}, "読(よ)む / 様(よう) / に / "},
      {"田中様", {}, "田(た)中(なか) / 様(さま) / "},
      // After a particle such a suffix yields to the kanji's noun.
      {"の末", {}, "の / 末(すえ) / "},
      {"予想末", {}, "予(ヨ)想(ソウ) / 末(マツ) / "},
      // A kanji common only as a suffix is its own word where nothing stands for it to hang
      // on; before な it stays the suffix.
      {"の街は", {}, "の / 街(まち) / は / "},
      {"街は", {}, "街(まち) / は / "},
      {"学生街は", {}, "学(ガク)生(セイ) / 街(ガイ) / は / "},
      {"的な", {}, "的(テキ) / な / "},
      {"的に", {}, "的(テキ) / に / "},
      {"の的に", {}, "の / 的(まと) / に / "},
      // No word starts with a small kana said with the kana before it: that kana's word
      // holds it, even where a word of that kana alone is in the dictionary.
      {"きょうは", {}, "きょう / は / "},
      {"キャンプは", {}, "キャンプ / は / "},
      // (Nor where the scripts differ: some word still holds each character.)
      {"キゃは", {}, "キ / ゃ / は / "},
      {"わぁぁぁ", {}, "わぁぁぁ / "},
      {"あーぁ", {}, "あ / ー / ぁ / "},
      // A name spelt with numerals and read as none of them yields to the number.
      {"四月一日から", {}, "四(シ)月(ガツ) / 一(つい)日(たち) / から / "},
      // A contraction of speech right after a kanji yields to a verb's sound change, even a
      // rare verb's; after a word that is no verb it stays.
      {"上って", {{0, "うえ"}}, "上(のぼ)っ / て / "},
      {"今日って", {}, "今(きょ)日(う) / って / "},
      // A run of hiragana holds grammar rather than a rare word spelt in it.
      {"していない", {}, "し / て / い / ない / "},
      // A verb's continuative before a case particle or a katakana word stands as a noun.
      {"見出しに", {}, "見(み)出(だ)し / に / "},
      {"見出しメ", {}, "見(み)出(だ)し / メ / "},
      {"初めに", {}, "初(はじ)め / に / "},
      // The copula follows nouns in all its forms: だ, で and なら.
      {"同じなら", {}, "同(おな)じ / なら / "},
      // A rare word with a particle after its first kanji is the kanji's word and the
      // particle.
      {"本とも", {}, "本(ホン) / とも / "},
      // A prefix stands before a noun, not before a mark of ASCII.
      {"本毎)", {}, "本(ホン) / 毎(ごと) / ) / "},
      // A phrase ends with a word: where a word runs on from its last kanji, that word is
      // the likelier.
      {"山の頂上は", {}, "山(やま) / の / 頂(チョウ)上(ジョウ) / は / "},
      // A phrase reads as a whole but ends words where the words it is spelt of end, read
      // as it reads them; where no words spell its reading it stays one word.
      {"山の頂は", {}, "山(やま) / の / 頂(いただき) / は / "},
      {"間隙がな", {}, "間(ま)隙(すき)がな / "},
      // So does a name.
      {"無通信", {}, "無(ム) / 通(ツウ)信(シン) / "},
      // A blank ends a run: what follows it starts one, and the words after it are found.
      {"は --dry 今日は", {}, "は /   / --dry /   / 今(きょ)日(う) / は / "},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.text, c.own), c.expected) << c.text;
}

TEST_F(SegmenterTest, LongSharesGoToTheNextKanjiOrAreCounted) {
  struct Case {
    const char* text;
    const char* expected;
    std::uint64_t cut;
  };
  const Case cases[] = {
      // うけたまわ is five kana; a record holds four: the fifth goes to 知.
      {"承知", "承(うけたま)知(わち) / ", 0},
      // With no kanji after it, to the okurigana, which then carries the rest of the reading.
      {"承ります", "承(うけたま)り(わり) / ます / ", 0},
      // A kanji alone in its word has nowhere to put it: the reading is cut, and counted.
      {"志を", "志(こころざ) / を / ", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.text), c.expected) << c.text;
    EXPECT_EQ(stats_.long_shares, 1u) << c.text;
    EXPECT_EQ(stats_.cut_shares, c.cut) << c.text;
  }
}

TEST_F(SegmenterTest, RepeatMarkAfterADoubledReadingTakesItsHalf) {
  EXPECT_EQ(run("月々", {{0, "つきづき"}}), "月(つき)々(づき) / ");
  // A reading that is not doubled stays where it is.
  EXPECT_EQ(run("月々", {{0, "つきひ"}}), "月(つきひ)々 / ");
}

TEST_F(SegmenterTest, EmptyAndOneCharacterSentences) {
  EXPECT_EQ(run(""), "");
  EXPECT_EQ(run("。"), "。 / ");
  EXPECT_EQ(run(" "), "  / ");
}

}  // namespace
}  // namespace words
