// The forms of groups, romaji and words over small record files, and the grade table.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "output/encoder.h"
#include "output/forms.h"
#include "output/grades.h"
#include "output/romaji.h"
#include "platform/io.h"
#include "formats/record.h"

namespace output {
namespace {

// Converts through iconv and checks that the whole text went over, so a character the target
// charset cannot hold fails the test that used it. The output buffer has room for four bytes per
// input byte and 16 more, enough for a half-width katakana, which grows from one byte in CP932 to
// three in UTF-8. iconv counts `ol` down as it writes, so the size less `ol` is the length of the
// result: with 28 bytes of room and 19 left over, 9 were written.
std::string convert(std::string_view text, const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(text), out(text.size() * 4 + 16, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << text;
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}
std::string sjis(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8"); }
std::string utf8(std::string_view sjis_text) { return convert(sjis_text, "UTF-8", "CP932"); }

// Records written the way a reader sees them, in UTF-8: one record per blank-separated
// token, "字=じ" a reading, "字/E+" the p_o_s and conj codes, and "|" a word end ("1" in
// seg) on the record before it. "_" stands for a half-width space character.
std::vector<reading::MojiBuf> records(std::string_view notation) {
  // An empty notation gives no tokens and so no records, which is how the cases without records
  // are made.
  std::vector<reading::MojiBuf> rs;
  std::istringstream in{std::string(notation)};
  for (std::string token; in >> token;) {
    if (token == "|") {
      // The mark changes the record pushed last and adds none of its own, so a notation must not
      // begin with "|": back() needs a record to be there.
      rs.back().seg = '1';
      continue;
    }
    reading::MojiBuf r = reading::fresh_record();
    std::string codes, read;
    // The codes are cut off before the reading because they stand last: "読=よ/E+" first gives the
    // codes "E+" and leaves "読=よ", which then splits into 読 and よ. Both searches start at the
    // second byte, so a token that is just "/" or "=" stays a character.
    if (const auto slash = token.find('/', 1); slash != std::string::npos) {
      codes = token.substr(slash + 1);
      token.resize(slash);
    }
    if (const auto eq = token.find('=', 1); eq != std::string::npos) {
      read = sjis(token.substr(eq + 1));
      token.resize(eq);
    }
    if (token == "_") token = " ";
    const std::string ch = sjis(token);
    // A single-byte character fills the first byte alone, and the second keeps what fresh_record()
    // put there.
    r.i_r[0] = static_cast<unsigned char>(ch[0]);
    if (ch.size() > 1) r.i_r[1] = static_cast<unsigned char>(ch[1]);
    const unsigned code = ch.size() > 1 ? (r.i_r[0] << 8 | r.i_r[1]) : r.i_r[0];
    // The class letter follows from the character's Shift-JIS code, tested from the highest range
    // down. 学 is 0x8A77 and gets L, while 々 is 0x8158 and gets E, although the forms treat it like
    // a kanji inside a group. Single bytes, half-width katakana among them, lie below 0x8140 and
    // get C.
    r.k_c = code >= 0x889F ? 'L' : code >= 0x8340 ? 'I' : code >= 0x829F ? 'H' : code >= 0x8140 ? 'E' : 'C';
    // The record holds eight reading bytes and the loop does not check for more, so one token may
    // carry at most four kana. A longer reading has to be shared out over several records.
    for (std::size_t i = 0; i < read.size(); ++i) r.read[i] = static_cast<unsigned char>(read[i]);
    // The first code is p_o_s and the second conj; with one code, as in "/P", conj stays as the
    // fresh record has it.
    if (!codes.empty()) r.p_o_s = static_cast<unsigned char>(codes[0]);
    if (codes.size() > 1) r.conj = static_cast<unsigned char>(codes[1]);
    rs.push_back(r);
  }
  return rs;
}

// The form's whole output over the records, in the charset given ("" is Shift-JIS), shown in
// UTF-8 with the line ends as they came.
struct How {
  // A case that gives no How runs in UTF-8 with marked long vowels, without a grade level and with
  // lines broken after 。.
  FormOptions options = marked();
  std::string charset = "UTF-8";
  static FormOptions marked() {  // UTF-8 holds the marked long vowels
    FormOptions o;
    o.long_marks = true;
    return o;
  }
};
// Takes the whole way a driver would: formatter, encoder, writer, then a real file that is read
// back. The result is turned into UTF-8 whatever the charset was, so the expected texts can be
// written in UTF-8, but line ends are left alone and a case can tell CR LF from LF.
std::string run(Form form, std::string_view notation, const How& how = {}) {
  char name[] = "/tmp/forms_testXXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  {
    // The inner block ends the formatter, the encoder and the writer before the file is read, and
    // close() is checked first, so bytes that could not be written show up as a failure here.
    platform::Writer out(fd, platform::Mode::kBinary, true);
    auto encoder = Encoder::open(out, how.charset);
    EXPECT_TRUE(encoder.has_value());
    // The line end is a named string declared before the formatter because forms such as TsvForm
    // keep a string_view of it, which has to stay valid until finish() is done.
    const std::string line_end = how.charset.empty() ? "\r\n" : "\n";
    const auto f = make_formatter(form, *encoder, line_end, how.options);
    // records() takes a span over the temporary vector, which lives until the end of this
    // statement. That is enough as long as a form copies what it needs and keeps no pointer into
    // the records.
    f->records(records(notation));
    f->finish();
    EXPECT_TRUE(out.close());
  }
  std::ifstream file(name, std::ios::binary);
  std::ostringstream all;
  all << file.rdbuf();
  unlink(name);
  if (how.charset.empty()) return utf8(all.str());
  if (how.charset != "UTF-8") return convert(all.str(), "UTF-8", how.charset.c_str());
  return all.str();
}

// The small table behind the level cases: 学, 生 and 校 have grade 1, 語 2, 私 6, 喫 8 and 霞 9. 凪, 茶 and
// 々 are left out on purpose of the cases, which need characters without a grade; adding them here
// would change what those cases show.
Grades make_test_grades() {
  long bad = 0;
  auto g = Grades::parse(sjis("学1\r\n生1\r\n校1\r\n語2\r\n私6\r\n喫8\r\n霞9\r\n"), &bad);
  EXPECT_TRUE(g.has_value()) << bad;
  return *g;
}
// FormOptions carries a bare pointer to the table, so it lives at namespace scope and outlasts the
// formatters that read it.
const Grades kTestGrades = make_test_grades();
const Grades& test_grades() { return kTestGrades; }
// Marked vowels are switched off together with the charset, since Shift-JIS has no ō or ū; a test
// that changes one of the two has to change the other as well.
How shift_jis() {
  How how;
  how.charset = "";
  how.options.long_marks = false;
  return how;
}
How at_level(int level) {
  How how;
  how.options.level = level;
  how.options.grades = &test_grades();
  return how;
}

struct Case {
  const char* name;
  const char* records;
  std::string want;
  How how = {};
};

// The trace puts the case's name into a failure message, and EXPECT_EQ lets the remaining cases
// run after one has failed.
void check(Form form, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(form, c.records, c.how), c.want);
  }
}

// Builds the expected markup of one group. The base and the reading go in as given, without HTML
// escaping, so the cases pass plain Japanese text here.
std::string ruby(std::string_view base, std::string_view reading) {
  return "<ruby>" + std::string(base) + "<rp>（</rp><rt>" + std::string(reading) +
         "</rt><rp>）</rp></ruby>";
}

// The cases come in pairs that show what word ends change. 日=に 本=ほん 語=ご without them is one group
// read にほんご; with a "|" after 本 it becomes 日本 and 語. A kanji without a reading may lie inside a
// group, as 十 and 歳 do in 二十歳, but at the head of a word it stays outside, as 凪 does before 都.
TEST(Ruby, PutsTheReadingOverEveryGroup) {
  // A line still open after the last record gets its line end from finish(), while one that 。 has
  // closed gets no second one, and no records at all give an empty text.
  check(Form::kRuby, {
      {"a group at the line's start, okurigana outside", "読=よ む 。", ruby("読", "よ") + "む。\n"},
      {"a group at the line's end", "こ の 本=ほん", "この" + ruby("本", "ほん") + "\n"},
      {"the readings of a run joined", "漢=カン 字=ジ を", ruby("漢字", "かんじ") + "を\n"},
      {"without word ends a kanji without a reading stands apart", "凪 都=と の",
       "凪" + ruby("都", "と") + "の\n"},
      {"without word ends adjacent kanji are one run", "日=に 本=ほん 語=ご",
       ruby("日本語", "にほんご") + "\n"},
      {"word ends cut a run of kanji", "日=に 本=ほん | 語=ご |",
       ruby("日本", "にほん") + ruby("語", "ご") + "\n"},
      {"a front-loaded reading shows over the whole word", "今=きょ 日=う | は/P |",
       ruby("今日", "きょう") + "は\n"},
      {"a word's kanji without a share are inside its group", "二=はたち 十 歳 |",
       ruby("二十歳", "はたち") + "\n"},
      {"a word's leading kanji without a reading stands apart", "凪 都=と |",
       "凪" + ruby("都", "と") + "\n"},
      {"々 inside a word", "佐=さ 々=さ 木=き | さ ん |", ruby("佐々木", "ささき") + "さん\n"},
      {"々 inside a run without word ends", "佐=さ 々 木=き", ruby("佐々木", "さき") + "\n"},
      {"ヶ between kanji", "霞=かすみ ヶ=が 関=せき |", ruby("霞ヶ関", "かすみがせき") + "\n"},
      {"ヵ not followed by a kanji stays outside", "一=イッ ヵ 。", ruby("一", "いっ") + "ヵ。\n"},
      {"ヶ ending a word stays outside", "三=さん ヶ | 月=がつ |",
       ruby("三", "さん") + "ヶ" + ruby("月", "がつ") + "\n"},
      {"HTML's own characters escaped", "< & > \" ' 字=じ _ a", "&lt;&amp;&gt;&quot;&#39;" +
       ruby("字", "じ") + " a\n"},
      {"a line after every 。", "雨=あめ 。 雪=ゆき 。", ruby("雨", "あめ") + "。\n" + ruby("雪", "ゆき") + "。\n"},
      {"no records, no lines", "", ""},
  });
}

// One kanji above the level keeps the reading of its whole group: 学 has grade 1 and 語 grade 2, so
// at level 1 学語 keeps がくご, while at level 2 語 alone loses its reading. 凪 is not in the table and
// keeps its reading even at level 10, but 々, also not in it, does not save the reading of 学々.
TEST(Ruby, KeepsReadingsOnlyAboveTheGrade) {
  check(Form::kRuby, {
      {"all kanji at or below the level", "学=がく 生=せい", "学生\n", at_level(1)},
      {"one kanji above it", "学=がく 語=ご", ruby("学語", "がくご") + "\n", at_level(1)},
      {"the grade itself is at the level", "語=ご", "語\n", at_level(2)},
      {"grade 8 above school grades", "喫=きっ", ruby("喫", "きっ") + "\n", at_level(6)},
      {"name kanji at 9", "霞=かすみ", "霞\n", at_level(9)},
      {"a kanji without a grade is above every level", "凪=なぎ", ruby("凪", "なぎ") + "\n",
       at_level(10)},
      {"々 has no grade of its own", "学=がく 々=がく", "学々\n", at_level(1)},
  });
}

// The decision starts afresh with each run. At level 2, 私 with grade 6 marks its run as needing
// the reading; の closes the run, writes （わたし） and clears the mark, so 学 with grade 1 afterwards is
// written bare.
TEST(Text, KeepsRunReadingsOnlyAboveTheGrade) {
  check(Form::kText, {
      {"a run at or below the level", "学=がく 生=せい が", "学生が\n", at_level(1)},
      {"a run with a kanji above it", "学=がく 語=ご が", "学語（がくご）が\n", at_level(1)},
      {"each run on its own", "私=わたし の 学=がく", "私（わたし）の学\n", at_level(2)},
      {"no level: every run", "学=がく", "学（がく）\n"},
  });
}

// Head and foot are compared in full, and they are written even when no record comes. The first
// paragraph ends at 。 and the second is closed by finish(), before the foot.
TEST(Html, IsAWholePageOfParagraphs) {
  const std::string head =
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>qor</title>\n</head>\n<body>\n";
  const std::string foot = "</body>\n</html>\n";
  check(Form::kHtml, {
      {"one paragraph per line", "雨=あめ 。 < 雪=ゆき",
       head + "<p>" + ruby("雨", "あめ") + "。</p>\n<p>&lt;" + ruby("雪", "ゆき") + "</p>\n" + foot},
      {"no records: the page alone", "", head + foot},
      {"the grade cut", "学=がく 喫=きっ", head + "<p>" + ruby("学喫", "がくきっ") + "</p>\n" + foot,
       at_level(6)},
  });
}

// Drives the formatter by hand, because run() does not call begin_line and end_line. The second
// input line has no records and must still give an empty paragraph, or the paragraphs would no
// longer match the input lines one to one.
TEST(Html, GivesOneParagraphPerInputLineWhenLinesAreKept) {
  char name[] = "/tmp/forms_testXXXXXX";
  const int fd = mkstemp(name);
  {
    platform::Writer out(fd, platform::Mode::kBinary, true);
    auto encoder = Encoder::open(out, "UTF-8");
    FormOptions o;
    o.lines = Lines::kKept;
    const auto f = make_formatter(Form::kHtml, *encoder, "\n", o);
    f->begin_line(1, "");
    f->records(records("雨=あめ 。 雪=ゆき"));  // no break after 。 when the lines are kept
    f->end_line();
    f->begin_line(2, "");
    f->end_line();
    f->finish();
    ASSERT_TRUE(out.close());
  }
  std::ifstream file(name, std::ios::binary);
  std::ostringstream all;
  all << file.rdbuf();
  unlink(name);
  // The text looked for runs from <body> to </body>, so a paragraph too many, or a break after the
  // 。 inside the first line, would make the search fail.
  EXPECT_NE(all.str().find("<body>\n<p>" + ruby("雨", "あめ") + "。" + ruby("雪", "ゆき") +
                           "</p>\n<p></p>\n</body>"),
            std::string::npos)
      << all.str();
}

// The blank tells where the base of a reading begins: without it, the reading of 学生 in は学生[がくせい]
// would seem to cover は too. A blank that belongs to the text does not stand in for it, so "a _
// 字=じ" gives two blanks. A group that the level leaves without a reading is plain text and gets no
// blank.
TEST(Anki, WritesFuriganaWithABlankBeforeEachGroup) {
  check(Form::kAnki, {
      {"a group at the line's start has no blank", "私=わたし は 学=がく 生=せい で す 。",
       "私[わたし]は 学生[がくせい]です。\n"},
      {"adjacent groups of two words", "日=に 本=ほん | 語=ご |", "日本[にほん] 語[ご]\n"},
      {"a group after a blank of the text gets its own", "a _ 字=じ", "a  字[じ]\n"},
      {"a group without a reading is text", "凪 都=と", "凪 都[と]\n"},
      {"the grade cut leaves no blank", "は 学=がく 喫=きっ 茶=さ", "は 学喫茶[がくきっさ]\n",
       at_level(6)},
      {"a cut group is text", "は 学=がく 生=せい", "は学生\n", at_level(1)},
      {"Shift-JIS keeps CR LF", "字=じ", "字[じ]\r\n", shift_jis()},
  });
}

// Without a ｜, a reader takes the run of kanji right before 《 as the base. So 凪 followed by 都《と》
// needs the mark, or と would cover 凪都, while kana or a closing 》 already ends the run. 霞ヶ関 needs
// it for the opposite reason: ヶ breaks the run, and the reading would fall on 関 alone.
TEST(Aozora, MarksTheBaseWhereTheRuleWouldTakeItWrongly) {
  check(Form::kAozora, {
      {"a group at the line's start", "漢=かん 字=じ を", "漢字《かんじ》を\n"},
      {"a group right after another group's reading needs no mark", "日=に 本=ほん | 語=ご |",
       "日本《にほん》語《ご》\n"},
      {"a group right after a kanji without a reading", "凪 都=と", "凪｜都《と》\n"},
      {"a group after kana needs no mark", "の 都=と", "の都《と》\n"},
      {"a group after 〆 or a lone ヶ", "〆 都=と | ヶ 都=と", "〆｜都《と》ヶ｜都《と》\n"},
      {"々 counts as a kanji", "佐=さ 々=さ 木=き |", "佐々木《ささき》\n"},
      {"ヶ does not", "霞=かすみ ヶ=が 関=せき |", "｜霞ヶ関《かすみがせき》\n"},
      {"a group right after a cut group", "学=がく 生=せい | 喫=きっ 茶=さ |",
       "学生｜喫茶《きっさ》\n", at_level(6)},
      {"a new line starts afresh", "字=じ 。 字=じ", "字《じ》。\n字《じ》\n"},
  });
}

TEST(Kana, WritesLongRunsOfRecordsAsShortOnes) {
  // The form writes runs of records at a time: "。" may fall anywhere in a run or at its
  // edges, and a line may be far longer than a run.
  const std::vector<std::pair<std::string, std::string>> tokens = {
      {"字=じ", "じ"}, {"の", "の"}, {"漢=カン", "かん"}, {"_", " "}, {"ａ", "ａ"},
      {"ヴ", "ヴ"}};
  std::string notation, want;
  for (int i = 0; i < 5000; ++i) {
    // Stops at 1023 and 1024 lie on either side of a multiple of 1024 and make a line of 。 alone;
    // the multiples of 997 put one at the very first record and leave stretches of up to 996
    // records between stops.
    const bool stop = i == 1023 || i == 1024 || i == 2047 || i == 3000 || i % 997 == 0;
    // The conditional yields a temporary pair in both cases, and the reference keeps it alive for
    // the rest of the loop body.
    const auto& [token, text] = stop ? std::pair<std::string, std::string>{"。", "。\n"}
                                     : tokens[static_cast<std::size_t>(i) % tokens.size()];
    notation += token + " ";
    want += text;
  }
  // The last record is number 4999, which is の and no stop, so its line is still open when
  // finish() comes.
  want += "\n";  // the last line ends at the end
  EXPECT_EQ(run(Form::kKana, notation), want);
}

// Readings and plain text end up in the same script: わたし from a reading and は from the text both
// become katakana. The iteration marks ゝ and ゞ have katakana partners of their own.
TEST(Katakana, TurnsReadingsAndTextIntoKatakana) {
  check(Form::kKatakana, {
      {"kun and on readings and text", "私=わたし は 漢=カン 字=ジ コ ー ヒ ー 。",
       "ワタシハカンジコーヒー。\n"},
      {"a kanji without a reading stays", "凪 ゝ ゞ", "凪ヽヾ\n"},
  });
}

// Whether words are joined depends on the word before as well: だ and です both carry the codes 4H,
// yet よん/E6 takes だ to give "yonda", while です stays apart after the noun 学生/1.
TEST(Romaji, WritesWordsAsPeopleDo) {
  // は is read by its place in the word. こんにちは with a word end after it gives "konnichiwa"; the
  // same sounds without word ends give "konnichiha", since the form then knows no more than that
  // the punctuation ends the word.
  check(Form::kRomaji, {
      {"particles は へ を, blanks between words",
       "私=わたし | は/P | 東=トウ 京=キョウ | へ/P | 本=ホン | を/P | 読=よ む/E+ | 。/Y |",
       "watashi wa tōkyō e hon o yomu.\n"},
      {"は and へ before the end of a word are no particle, whatever their code; を is o "
       "wherever it stands",
       "は/P な | へ や | を ん | を し て |", "hana heya on oshite\n"},
      {"a word of は, へ or を alone is the particle, whatever its code (を before した is "
       "coded as a verb's, and した then goes on no verb)",
       "宿=しゅく 題=だい | を/E# | し/E# た/AH | 。/Y | は/E | へ |",
       "shukudai o shita.\nwa e\n"},
      {"a は that ends a longer word is the particle it grew from, but for a laugh's",
       "こ ん に ち は | 。/Y | で は | あ は は |", "konnichiwa.\ndewa ahaha\n"},
      {"auxiliaries and て go on their verb, っ on what follows",
       "書=か い/E7 | て/P | 、/Y | 帰=かえ っ/E9 | た/AH | 。/Y |", "kaite, kaetta.\n"},
      {"after an irrealis or a sound change the next word goes on", "書=か か/E8 | れ る/A+ | 読=よ ん/E6 | だ/4H |",
       "kakareru yonda\n"},
      {"ながら after a continuative", "飲=の み/E# | な が ら/P | 本=ほん | を/P |", "nominagara hon o\n"},
      {"です stands apart", "学=ガク 生=セイ/1 | で す/4H | 。 |", "gakusei desu.\n"},
      {"quotes and brackets sit on their words",
       "「 ま た | 」 と/P | 言=い っ/E9 | た/AH | 。 |", "\"mata\" to itta.\n"},
      {"『』 are single quotes, （） parentheses", "『 本=ほん | 』 （ 字=じ | ） ！ ？ |",
       "'hon' (ji)!?\n"},
      {"full-width letters, digits, space", "Ａ ｂ １ | 　 時=じ |", "Ab1 ji\n"},
      {"a blank of the text is not doubled", "a | _ b |", "a b\n"},
      {"no word ends: words only between punctuation", "今=こん 日=にち は 、 雨=あめ 。",
       "konnichiha, ame.\n"},
      {"ん before vowels and y", "き ん え ん | こ ん や |", "kin'en kon'ya\n"},
      {"っ before ch", "ま っ ち ゃ |", "matcha\n"},
      {"a kanji without a reading passes", "凪 |", "凪\n"},
      {"half-width katakana, voiced", "ｶ ﾞ ｯ ｺ ｳ | ﾊ ﾟ ﾝ ｡ |", "gakkō pan.\n"},
  });
}

TEST(Romaji, WritesLongVowelsInEachStyle) {
  // The last word checks that おもう stays "omou" in every style: its う, which carries the verb's
  // codes, is an ending and not the second half of a long o, unlike the う of とう.
  const char* words = "と う き ょ う | お お さ か | く う き | コ ー ヒ ー | お も う/E+ |";
  // Long marks are allowed for each charset but Shift-JIS, so the styles that spell vowels out,
  // such as hepburn-ou in UTF-8, do so by their own rule and not for want of letters.
  auto style = [](RomajiStyle s, std::string charset = "UTF-8") {
    How how;
    how.options.romaji = s;
    how.options.long_marks = charset != "";
    how.charset = charset;
    return how;
  };
  check(Form::kRomaji, {
      {"hepburn marks them in UTF-8", words, "tōkyō ōsaka kūki kōhī omou\n",
       style(RomajiStyle::kHepburn)},
      {"and in EUC-JP", words, "tōkyō ōsaka kūki kōhī omou\n",
       style(RomajiStyle::kHepburn, "EUC-JP-MS")},
      {"hepburn writes ou in Shift-JIS", words, "toukyou oosaka kuuki koohii omou\r\n",
       style(RomajiStyle::kHepburn, "")},
      {"hepburn-ou always", words, "toukyou oosaka kuuki koohii omou\n",
       style(RomajiStyle::kHepburnOu)},
      {"passport", words, "tohkyoh ohsaka kuki kohhi omou\n", style(RomajiStyle::kPassport)},
      {"kunrei marks them with a circumflex", words, "tôkyô ôsaka kûki kôhî omou\n",
       style(RomajiStyle::kKunrei)},
  });
}

TEST(Romaji, HandsMarkedVowelsToTheCarrierOfACollectingEncoder) {
  // Long marks are allowed in both halves of this test, so the difference between the two results
  // comes from the carrier alone.
  Encoder collect = Encoder::collect();
  FormOptions o;
  o.long_marks = true;
  const auto f = make_formatter(Form::kRomaji, collect, "\n", o);
  f->records(records("と う き ょ う |"));
  f->finish();
  EXPECT_EQ(collect.text(), "toukyou\n");  // no carrier: the fallback

  Encoder carried = Encoder::collect();
  // The brackets show which letters went through the carrier: the two long vowels and nothing
  // else, with the plain letters written straight into the text.
  carried.set_carrier([](std::string_view utf8, std::string& text) {
    text += "[" + std::string(utf8) + "]";
    return true;
  });
  const auto g = make_formatter(Form::kRomaji, carried, "\n", o);
  g->records(records("と う き ょ う |"));
  g->finish();
  EXPECT_EQ(carried.text(), "t[ō]ky[ō]\n");
}

// Tests the spelling by itself, without words, particles or an encoder.
TEST(Romanize, SpellsEachStyle) {
  auto kana = [](std::string_view text) {
    std::vector<Kana> ks;
    const std::string s = sjis(text);
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      unsigned code = static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]);
      // Folds katakana onto the hiragana codes. Two ranges are needed because 0x7F is not a second
      // byte in Shift-JIS: ミ at 0x837E becomes 0x82DD, and the next letter, ム at 0x8380, becomes
      // 0x82DE. ヴ at 0x8394 and ー at 0x815B lie outside the ranges and keep their codes.
      if (code >= 0x8340 && code <= 0x8393) code = code <= 0x837E ? code - 0x8340 + 0x829F : code - 0x8380 + 0x82DE;
      ks.push_back({code});
    }
    return ks;
  };
  struct Spelling {
    const char* kana;
    const char* hepburn;
    const char* passport;
    const char* kunrei;
  };
  // The edge cases are a っ with nothing after it to double, which is spelled out as tsu or tu, a ー
  // with no vowel before it, which becomes a hyphen, and small kana without a letter to join. The
  // passport column differs by writing m before b and p, dropping the apostrophe and shortening
  // long vowels.
  const Spelling cases[] = {
      {"しちつふじゃ", "shichitsufuja", "shichitsufuja", "sitituhuzya"},
      {"しゃちゅうじょ", "shachuujo", "shachujo", "syatyuuzyo"},
      {"がっこう", "gakkou", "gakkoh", "gakkou"},
      {"まっちゃ", "matcha", "matcha", "mattya"},
      {"きんえん", "kin'en", "kinen", "kin'en"},
      {"さんぽ", "sanpo", "sampo", "sanpo"},
      {"しんぶん", "shinbun", "shimbun", "sinbun"},
      {"ファイルティーヴァ", "fairutiiva", "fairutiva", "fairutiiva"},
      {"ぢづを", "jizuwo", "jizuwo", "zizuo"},
      {"あっ", "atsu", "atsu", "atu"},
      {"ー", "-", "-", "-"},
      {"ゃぁ", "yaa", "yaa", "yaa"},
      {"ほん", "hon", "hon", "hon"},
      {"ウィ", "wi", "wi", "wi"},
  };
  for (const Spelling& c : cases) {
    SCOPED_TRACE(c.kana);
    const auto ks = kana(c.kana);
    EXPECT_EQ(romanize(ks, RomajiStyle::kHepburn, false), c.hepburn);
    EXPECT_EQ(romanize(ks, RomajiStyle::kPassport, false), c.passport);
    EXPECT_EQ(romanize(ks, RomajiStyle::kKunrei, false), c.kunrei);
  }
  // The marked long vowels come back as capitals for the form to replace.
  EXPECT_EQ(romanize(kana("とうきょう"), RomajiStyle::kHepburn, true), "tOkyO");
}

TEST(Words, GivesOneRowPerWord) {
  // Offsets and lengths count records, not bytes: 学生 is the third and fourth record, so its row
  // says 2 and 2. The lone quote is there because TSV leaves it as it is and JSON has to escape
  // it.
  const char* sentence = "私=わたし/1 | は/P | 学=ガク 生=セイ/1 | 読=よ み/E# | \" | 。/Y |";
  check(Form::kWordsTsv, {
      {"surface, reading, codes of the last record, span", sentence,
       "surface\treading\tpos\tconj\toffset\tlength\n"
       "私\tわたし\t1\t\t0\t1\n"
       "は\tは\tP\t\t1\t1\n"
       "学生\tがくせい\t1\t\t2\t2\n"
       "読み\tよみ\tE\t#\t4\t2\n"
       "\"\t\"\t\t\t6\t1\n"
       "。\t。\tY\t\t7\t1\n"},
      {"without word ends: super's codes and the punctuation end words",
       "朝=あさ か ら/P 雨=あめ 降=ふ る 。/Y 雪=ゆき", "surface\treading\tpos\tconj\toffset\tlength\n"
       "朝から\tあさから\tP\t\t0\t3\n"
       "雨降る\tあめふる\t\t\t3\t3\n"
       "。\t。\tY\t\t6\t1\n"
       "雪\tゆき\t\t\t7\t1\n"},
      {"Shift-JIS rows end in CR LF", "字=じ |", "surface\treading\tpos\tconj\toffset\tlength\r\n"
       "字\tじ\t\t\t0\t1\r\n", shift_jis()},
  });
  check(Form::kWordsJson, {
      {"one object per word, escaped", sentence,
       "{\"surface\":\"私\",\"reading\":\"わたし\",\"pos\":\"1\",\"conj\":\"\",\"offset\":0,\"length\":1}\n"
       "{\"surface\":\"は\",\"reading\":\"は\",\"pos\":\"P\",\"conj\":\"\",\"offset\":1,\"length\":1}\n"
       "{\"surface\":\"学生\",\"reading\":\"がくせい\",\"pos\":\"1\",\"conj\":\"\",\"offset\":2,\"length\":2}\n"
       "{\"surface\":\"読み\",\"reading\":\"よみ\",\"pos\":\"E\",\"conj\":\"#\",\"offset\":4,\"length\":2}\n"
       "{\"surface\":\"\\\"\",\"reading\":\"\\\"\",\"pos\":\"\",\"conj\":\"\",\"offset\":6,\"length\":1}\n"
       "{\"surface\":\"。\",\"reading\":\"。\",\"pos\":\"Y\",\"conj\":\"\",\"offset\":7,\"length\":1}\n"},
  });
}

TEST(Words, CarryTheLineAndCountFromItsStartWhenLinesAreKept) {
  char name[] = "/tmp/forms_testXXXXXX";
  const int fd = mkstemp(name);
  {
    platform::Writer out(fd, platform::Mode::kBinary, true);
    auto encoder = Encoder::open(out, "UTF-8");
    FormOptions o;
    o.lines = Lines::kKept;
    const auto tsv = make_formatter(Form::kWordsTsv, *encoder, "\n", o);
    tsv->begin_line(1, "");
    tsv->records(records("雨=あめ | が/P |"));
    tsv->end_line();
    tsv->begin_line(2, "");
    tsv->records(records("雪=ゆき"));  // a line's last word needs no word end
    tsv->end_line();
    tsv->finish();
    // The second formatter is made after the first has finished, since both write into the same
    // encoder and their texts must follow one another.
    const auto json = make_formatter(Form::kWordsJson, *encoder, "\n", o);
    json->begin_line(7, "a.txt");
    json->records(records("雪=ゆき |"));
    json->end_line();
    json->finish();
    ASSERT_TRUE(out.close());
  }
  std::ifstream file(name, std::ios::binary);
  std::ostringstream all;
  all << file.rdbuf();
  unlink(name);
  EXPECT_EQ(all.str(),
            "line\tsurface\treading\tpos\tconj\toffset\tlength\n"
            "1\t雨\tあめ\t\t\t0\t1\n"
            "1\tが\tが\tP\t\t1\t1\n"
            "2\t雪\tゆき\t\t\t0\t1\n"
            "{\"line\":7,\"file\":\"a.txt\",\"surface\":\"雪\",\"reading\":\"ゆき\",\"pos\":\"\","
            "\"conj\":\"\",\"offset\":0,\"length\":1}\n");
}

TEST(Grades, ReadsKanjiAndTheirGrade) {
  long bad = 0;
  // The table may mix LF with CR LF, hold blank lines and give a grade of two digits. The byte
  // 0x1A ends it, as in DOS text files: were the x behind it read, it would be a line without a
  // grade and parsing would fail.
  const auto g = Grades::parse(sjis("学1\r\n\r\n霞9\n々10\r\n鬱8\x1A" "x\r\n"), &bad);
  ASSERT_TRUE(g.has_value()) << bad;
  EXPECT_EQ(g->grade(0x8A77), 1);  // 学
  EXPECT_EQ(g->grade(0x89E0), 9);  // 霞
  EXPECT_EQ(g->grade(0x8158), 10);  // 々
  EXPECT_EQ(g->grade(0x9F54), 8);  // 鬱
  // Grade 0 stands for a character the table does not list, which is why 0 is refused as a written
  // grade below.
  EXPECT_EQ(g->grade(0x8CEA), 0);  // 語: not in the table

  struct Bad {
    const char* name;
    std::string text;
    long line;
  };
  // Parsing gives no table at all on a bad line and reports that line's number, counted from 1; a
  // good first line does not save the table in the first case.
  const Bad cases[] = {
      {"no grade", sjis("学1\r\n生\r\n"), 2},
      {"grade 7 is none", sjis("学7\r\n"), 1},
      {"grade 0", sjis("学0\r\n"), 1},
      {"a single-byte character", "a1\r\n", 1},
      {"text after the grade", sjis("学1 x\r\n"), 1},
      {"three digits", sjis("学100\r\n"), 1},
      {"a first byte alone (found by fuzzing)", "\x93", 1},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    long at = 0;
    // An exact-size copy: no terminating NUL behind the text hides a read past its end.
    const std::vector<char> bytes(c.text.begin(), c.text.end());
    EXPECT_FALSE(Grades::parse(std::string_view(bytes.data(), bytes.size()), &at).has_value());
    EXPECT_EQ(at, c.line);
  }
}

}  // namespace
}  // namespace output
