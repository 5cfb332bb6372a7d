// The user dictionary: what good records become, which records are refused and where, both
// character sets, the forms of conjugating words, files that are no dictionary.
#include "words/user_dictionary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "dict/kana.h"
#include "words/test_text.h"

namespace words {
namespace {

using formats::Codes;
using formats::WordClass;
using formats::WordForm;
using test::codes;
using test::sjis;
using test::utf8;

// Every class without a case of its own prints as "other", so the expected strings cannot tell two
// such classes apart.
const char* class_name(WordClass c) {
  switch (c) {
    case WordClass::noun:
      return "noun";
    case WordClass::verb:
      return "verb";
    case WordClass::adjective:
      return "adjective";
    case WordClass::adjectival_noun:
      return "adjectival_noun";
    case WordClass::adverb:
      return "adverb";
    case WordClass::suffix:
      return "suffix";
    default:
      return "other";
  }
}
// There is no default case: a value outside the listed forms drops out of the switch and prints as
// "?", which matches no expected string.
const char* form_name(WordForm f) {
  switch (f) {
    case WordForm::base:
      return "base";
    case WordForm::irrealis:
      return "irrealis";
    case WordForm::continuative:
      return "continuative";
    case WordForm::conditional:
      return "conditional";
    case WordForm::volitional:
      return "volitional";
    case WordForm::sound_change:
      return "sound_change";
    case WordForm::stem:
      return "stem";
  }
  return "?";
}

// An entry as "surface reading shares class form", the shares as digits.
std::string show(const formats::WordSpec& w) {
  std::string s = utf8(w.surface) + " " + utf8(w.reading) + " ";
  // The mask drops the ON mark, so 2 | kOnShare prints as plain 2. The digits run together without
  // a separator, so a case reads unambiguously only while each share is below 10; the largest here
  // is the 9 of 東京都庁.
  for (const std::uint8_t b : w.shares) s += std::to_string(b & formats::kShareLength);
  s += std::string(" ") + class_name(w.word_class) + " " + form_name(w.form);
  // Checked here instead of printed, so each entry shown by any test must carry kUser and no other
  // flag. EXPECT records a failure and still lets the string be returned for comparison.
  EXPECT_EQ(w.flags, formats::kUser) << s;
  return s;
}

// Each kana of the surface takes its own kana, its first other character all the rest: an
// aligner whose shares the tests know in advance (the real ones are tested where they live).
std::vector<std::uint8_t> kana_own(const Codes& surface, const Codes& reading) {
  // Shares start at 0, and a second or later character that is not kana keeps it: 勉強 with べんきょう
  // gives 5 and 0.
  std::vector<std::uint8_t> out(surface.size(), 0);
  // surface.size() stands for "none found yet", being no valid index.
  std::size_t kana = 0, first_other = surface.size();
  for (std::size_t i = 0; i < surface.size(); ++i) {
    if (dict::is_kana(surface[i])) {
      out[i] = 1;
      ++kana;
    } else if (first_other == surface.size()) {
      first_other = i;
    }
  }
  // For お茶 with おちゃ, one kana is counted and 茶 is at index 1, so it takes 3 - 1 = 2, shown as 12.
  // A surface of kana alone skips this step. The reading must have at least as many kana as the
  // surface, since the subtraction is unsigned.
  if (first_other < surface.size())
    out[first_other] = static_cast<std::uint8_t>(reading.size() - kana);
  return out;
}

// Uses kana_own unless a test passes another aligner, unlike parse_user_dictionary itself, whose
// default is front_loaded_shares. A UserDictionaryError passes straight through, which the tests
// of malformed records rely on.
std::vector<std::string> parse(std::string_view bytes, const Aligner& align = kana_own) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<std::string> out;
  for (const auto& w : parse_user_dictionary({p, bytes.size()}, "user.csv", align)) {
    out.push_back(show(w));
  }
  return out;
}

using Entries = std::vector<std::string>;

TEST(UserDictionary, GoodRecordsInUtf8) {
  struct Case {
    const char* name;
    std::string text;
    Entries entries;
  };
  // The digits are kana_own's: in "東,京" the quoted comma is an ordinary character of the surface,
  // so the five kana show as 500. In the wave dash case two different code points must come back
  // as the same one.
  const Case cases[] = {
      {"a noun, front-loaded", "東京,とうきょう\n", {"東京 とうきょう 50 noun base"}},
      {"katakana reading in hiragana",
       "ＱＯＲ,キューオーアール\n",
       {"ＱＯＲ きゅーおーあーる 800 noun base"}},
      {"kana in the surface take their own", "お茶,おちゃ\n", {"お茶 おちゃ 12 noun base"}},
      {"tag gives the class", "静か,しずか,adj-na\n", {"静か しずか 21 adjectival_noun base"}},
      {"suru noun is a noun", "勉強,べんきょう,vs\n", {"勉強 べんきょう 50 noun base"}},
      {"empty tag is n", "本,ほん,\n", {"本 ほん 2 noun base"}},
      {"blanks around fields", "  本 ,\tほん , adv \n", {"本 ほん 2 adverb base"}},
      {"comma in quotes", "\"東,京\",とうきょう\n", {"東,京 とうきょう 500 noun base"}},
      {"doubled quote", "\"a\"\"b\",えーびー\n", {"a\"b えーびー 400 noun base"}},
      {"quoted tag and reading", "\"本\",\"ほん\",\"n\"\n", {"本 ほん 2 noun base"}},
      {"CR LF, no final line end",
       "本,ほん\r\n木,き",
       {"本 ほん 2 noun base", "木 き 1 noun base"}},
      {"comments and blank lines",
       "# my words\n\n   \n  # indented\n本,ほん\n",
       {"本 ほん 2 noun base"}},
      {"byte-order mark and Ctrl-Z",
       "\xEF\xBB\xBF本,ほん\r\n\x1A"
       "garbage",
       {"本 ほん 2 noun base"}},
      {"ASCII only", "qor,きゅーおーあーる\n", {"qor きゅーおーあーる 800 noun base"}},
      {"wave dash of Unix and Windows",
       "〜,から\n～,から\n",
       {"～ から 2 noun base", "～ から 2 noun base"}},
  };
  for (const Case& c : cases) {
    // All cases share one EXPECT, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.text), c.entries);
  }
}

TEST(UserDictionary, ShiftJisFileIsTakenAsItIs) {
  // Shift-JIS bytes are no valid UTF-8, so the file is read as Shift-JIS.
  const std::string text =
      sjis("# 自分の言葉\r\n東京,トウキョウ\r\n\"ｶﾀ,ｶﾅ\",かたかな,n\r\n表,ひょう\r\n");
  // The half-width ｶﾀ,ｶﾅ does not count as kana, so its first character takes all four: 40000. 表
  // is 0x95 0x5C in Shift-JIS, its second byte being the ASCII backslash, so it checks that a
  // trail byte stays with its lead.
  EXPECT_EQ(parse(text), (Entries{"東京 とうきょう 50 noun base", "ｶﾀ,ｶﾅ かたかな 40000 noun base",
                                  "表 ひょう 3 noun base"}));
}

TEST(UserDictionary, ConjugatingWordsGetTheirForms) {
  // The comparison covers order as well as content. 書ける is entered as a base form of its own, and
  // 書け appears twice with the same reading, once as conditional and once as stem.
  EXPECT_EQ(parse("書く,かく,v5k\n"),
            (Entries{"書く かく 11 verb base", "書か かか 11 verb irrealis",
                     "書き かき 11 verb continuative", "書け かけ 11 verb conditional",
                     "書こう かこう 111 verb volitional", "書い かい 11 verb sound_change",
                     "書ける かける 111 verb base", "書け かけ 11 verb stem"}));
  // 食べろ is expected under volitional, beside 食べよう; there is no separate form for it.
  EXPECT_EQ(parse("食べる,たべる,v1\n"),
            (Entries{"食べる たべる 111 verb base", "食べ たべ 11 verb stem",
                     "食べれ たべれ 111 verb conditional", "食べよう たべよう 1111 verb volitional",
                     "食べろ たべろ 111 verb volitional"}));
  // 高 takes what the kana endings leave of the reading: in 高かっ, たかかっ has four kana and かっ uses
  // two, so the shares are 2, 1, 1.
  EXPECT_EQ(
      parse("高い,たかい,adj-i\n"),
      (Entries{
          "高い たかい 21 adjective base", "高 たか 2 adjective stem",
          "高く たかく 21 adjective continuative", "高かっ たかかっ 211 adjective sound_change",
          "高けれ たかけれ 211 adjective conditional", "高かろ たかかろ 211 adjective irrealis"}));
}

// The surface keeps its katakana while the reading turns to hiragana (ググる, ぐぐる). Katakana in the
// surface still counts as kana, so each character takes one.
TEST(UserDictionary, ReadmeExample) {
  EXPECT_EQ(
      parse("# my words\n東京都庁,とうきょうとちょう\n\"ＡＢＣ,ｄｅｆ\",エービーシーデフ\n"
            "ググる,ぐぐる,v5r\n"),
      (Entries{"東京都庁 とうきょうとちょう 9000 noun base",
               "ＡＢＣ,ｄｅｆ えーびーしーでふ 8000000 noun base", "ググる ぐぐる 111 verb base",
               "ググら ぐぐら 111 verb irrealis", "ググり ぐぐり 111 verb continuative",
               "ググれ ぐぐれ 111 verb conditional", "ググろう ぐぐろう 1111 verb volitional",
               "ググっ ぐぐっ 111 verb sound_change", "ググれる ぐぐれる 1111 verb base",
               "ググれ ぐぐれ 111 verb stem"}));
}

TEST(UserDictionary, SharesComeFromTheAligner) {
  // Fits only the two-character word: 2 + 3 covers the five kana of とうきょう. For 日本人 it returns two
  // shares for three characters, summing to 2 where にほんじん needs 5.
  const Aligner by_kanji = [](const Codes& surface, const Codes&) {
    return surface.size() == 2 ? std::vector<std::uint8_t>{2 | formats::kOnShare, 3}
                               : std::vector<std::uint8_t>{1, 1};
  };
  EXPECT_EQ(parse("東京,とうきょう\n", by_kanji), (Entries{"東京 とうきょう 23 noun base"}));
  // The aligner's shares that do not sum to the reading are replaced by the front-loaded ones.
  const std::string text = sjis("日本人,にほんじん\n");
  // Called directly because show() would mask the ON mark, and here the raw share bytes are
  // compared.
  const auto w = parse_user_dictionary(
      {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, "user.csv", by_kanji);
  // ASSERT, since w[0] is read next and must exist.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].shares, front_loaded_shares(codes("日本人"), codes("にほんじん")));
}

TEST(UserDictionary, DictionaryAlignerUsesTheKanjiReadingsOfTheWordDictionary) {
  // No words are given, only kanji readings, each with a flag that is true for an ON reading. The
  // bytes must outlive the dictionary, which is a view of them.
  const std::vector<unsigned char> bytes = formats::build_word_dictionary(
      {}, {{codes("東")[0], {{codes("とう"), true}, {codes("ひがし"), false}}},
           {codes("京")[0], {{codes("きょう"), true}, {codes("けい"), true}}},
           {codes("都")[0], {{codes("と"), true}, {codes("みやこ"), false}}}});
  const auto dictionary = formats::WordDictionary::from_bytes(bytes);
  ASSERT_TRUE(dictionary);
  const Aligner align = dictionary_aligner(*dictionary);
  EXPECT_EQ(align(codes("東京"), codes("とうきょう")),
            (std::vector<std::uint8_t>{2 | formats::kOnShare, 3 | formats::kOnShare}));
  // ひがし was entered with false, so its share is a bare 3 without the ON mark.
  EXPECT_EQ(align(codes("東"), codes("ひがし")), (std::vector<std::uint8_t>{3}));
  // きょう and と give 3 and 1, where kana_own would have given 4 and 0.
  EXPECT_EQ(parse("京都,きょうと\n", align), (Entries{"京都 きょうと 31 noun base"}));
}

TEST(UserDictionary, MalformedRecordsNameFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t line;
    const char* problem;
  };
  // 256 characters is one more than the longest surface allowed; many_kana does the same for the
  // reading.
  std::string many;
  for (int i = 0; i < 256; ++i) many += "本";
  std::string many_kana;
  for (int i = 0; i < 256; ++i) many_kana += "ほ";
  const Case cases[] = {
      {"one field", "本,ほん\n東京\n", 2, "expected surface,reading[,tag] but found 1 field"},
      {"four fields", "本,ほん,n,x\n", 1, "expected surface,reading[,tag] but found 4 fields"},
      {"empty surface", "# c\n,ほん\n", 2, "the surface is empty"},
      {"empty quoted surface", "\"\",ほん\n", 1, "the surface is empty"},
      {"empty reading", "本,\n", 1, "the reading is empty"},
      {"reading in letters", "本,hon\n", 1, "the reading is not kana"},
      {"reading with a kanji", "本屋,ほん屋\n", 1, "the reading is not kana"},
      {"unknown tag", "本,ほん,noun\n", 1, "unknown tag \"noun\""},
      {"tag that is no part of speech", "本,ほん,uk\n", 1, "unknown tag \"uk\""},
      {"word that does not end as its tag says", "書く,かく,v5m\n", 1,
       "the word does not end as a word tagged v5m does"},
      {"unclosed quote, named where it starts", "本,ほん\n\"東京,\nとう\n", 2,
       "a quoted field is not closed"},
      {"text after a closing quote", "\"本\"x,ほん\n", 1, "text follows a closing quote"},
      {"quote inside a field", "本\"屋,ほんや\n", 1,
       "a quote inside a field that does not start with one"},
      {"control character", "本\t屋,ほんや\n", 1, "the surface holds a control character"},
      {"line break inside quotes", "\"本\n屋\",ほんや\n", 1,
       "the surface holds a control character"},
      {"character Shift-JIS lacks", "本,ほん\n𠮷野家,よしのや\n", 2,
       "the surface holds a character Shift-JIS has no code for"},
      {"surface too long", many + ",ほん\n", 1, "the surface is longer than 255 characters"},
      {"reading too long", "本," + many_kana + "\n", 1, "the reading is longer than 255 kana"},
      {"Shift-JIS lead byte without its trail", sjis("本,ほん\r\n") + "\x96,\x82\xD9\x82\xF1\r\n",
       2, "the surface holds bytes that are not Shift-JIS"},
      {"byte no Shift-JIS has", sjis("本,ほん\r\n") + sjis("本,") + "\x80\r\n", 2,
       "the reading holds bytes that are not Shift-JIS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse(c.text);
      // Reached only when the record was accepted; without it such a case would pass silently.
      ADD_FAILURE() << "no error";
    } catch (const UserDictionaryError& e) {
      EXPECT_EQ(e.file, "user.csv");
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.problem, c.problem);
      EXPECT_EQ(std::string(e.what()), "user.csv:" + std::to_string(c.line) + ": " + c.problem);
    }
  }
}

// For problems of the whole file, where the line must be 0 and what() therefore has no line
// number. A file that loads gives "no error", which then fails the caller's comparison.
std::string error_of(const std::string& path) {
  try {
    load_user_dictionary(path);
  } catch (const UserDictionaryError& e) {
    EXPECT_EQ(e.file, path);
    EXPECT_EQ(e.line, 0u);
    return e.what();
  }
  return "no error";
}

TEST(UserDictionary, ReadsRegularFilesOnly) {
  // The result of mkdir is not looked at, so a directory left by an earlier run is used again.
  const std::string dir = testing::TempDir() + "/userdic";
  ::mkdir(dir.c_str(), 0700);
  const std::string good = dir + "/good.csv";
  // The temporary stream is closed at the end of this statement, so the text is on file before it
  // is loaded.
  std::ofstream(good) << "本,ほん\n";
  ASSERT_EQ(load_user_dictionary(good).size(), 1u);

  // Compiled, its words are found as the segmenter looks them up.
  const std::string verbs = dir + "/verbs.csv";
  std::ofstream(verbs) << "本,ほん\n書く,かく,v5k\n";
  CompiledUserDictionary compiled = CompiledUserDictionary::load(verbs);
  // The dictionary is looked up only after the move, to check that its view still holds: moving a
  // vector hands over its buffer, so the bytes stay at the same address.
  const CompiledUserDictionary moved = std::move(compiled);
  const Codes text = codes("書いた");
  std::vector<std::string> found;
  moved.dictionary().prefixes(text, [&](std::size_t length, auto entries) {
    for (const formats::WordEntry& e : entries) {
      found.push_back(
          utf8(Codes(text.begin(), text.begin() + static_cast<long>(length))) + " " +
          utf8(Codes(moved.dictionary().reading(e).begin(), moved.dictionary().reading(e).end())) +
          " " + std::to_string(e.flags));
    }
  });
  // Of the prefixes of 書いた only 書い is an entry, the sound change form of 書く; 書 alone is not one
  // for a verb, and nothing covers た.
  EXPECT_EQ(found, (std::vector<std::string>{"書い かい 64"}));

  EXPECT_EQ(error_of(dir + "/absent.csv"), dir + "/absent.csv: No such file or directory");
  EXPECT_EQ(error_of(dir), dir + ": Is a directory");
  // Any fifo from an earlier run is removed first, since mkfifo fails on a name that exists.
  const std::string fifo = dir + "/fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error_of(fifo), fifo + ": not a regular file");  // refused, not waited on
  // A device that never reaches an end: reading it through would not finish, so it has to be
  // refused by its file type.
  EXPECT_EQ(error_of("/dev/zero"), "/dev/zero: not a regular file");
  if (::geteuid() != 0) {  // root reads anything
    const std::string locked = dir + "/locked.csv";
    std::ofstream(locked) << "本,ほん\n";
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(error_of(locked), locked + ": Permission denied");
  }
}

}  // namespace
}  // namespace words
