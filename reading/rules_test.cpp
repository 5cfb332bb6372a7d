// The reading rules on small dictionaries: contexts, operations, rule parsing, position rules.
#include "reading/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sjislib/sjislib.h"

namespace reading {
namespace {

// Shift-JIS pieces used below.
const std::string kA = "\x88\x9F";       // 亜, the kanji the entries describe
const std::string kB = "\x88\xA0";       // 唖, a kanji without an entry
const std::string kHira = "\x82\xA0";    // あ
const std::string kKata = "\x83\x41";    // ア
const std::string kDigit = "\x82\x50";   // １ as text
const std::string kBar = "\x81\x5B";     // ー
const std::string kStop = "\x81\x42";    // 。
const std::string k1 = "\x82\x50", k2 = "\x82\x51", k3 = "\x82\x52";  // entry kinds
const std::string kStar = "\x81\x99";    // ☆
const std::string kAster = "\x81\x96";   // ＊
const std::string kM = "\x82\x6C", kN = "\x82\x6D";  // Ｍ Ｎ
const std::string kZenZero = "\x82\x4F";  // ０

std::string op(char letter) {  // 'A'..'H' are Ａ..Ｈ, '1'..'8' are １..８
  if (letter >= 'A' && letter <= 'H') return std::string{'\x82', static_cast<char>(0x60 + letter - 'A')};
  return std::string{'\x82', static_cast<char>(0x50 + letter - '1')};
}

// A batch of records from Shift-JIS text, classified as vemlit does.
std::vector<MojiBuf> batch_of(const std::string& text) {
  std::vector<MojiBuf> batch;
  for (std::size_t i = 0; i < text.size();) {
    MojiBuf r = fresh_record();
    const auto b = static_cast<unsigned char>(text[i]);
    const bool lead = (b >= 0x80 && b <= 0x9F) || b >= 0xE0;
    r.i_r = {b, lead ? static_cast<unsigned char>(text[i + 1]) : static_cast<unsigned char>(' ')};
    i += lead ? 2 : 1;
    r.k_c = static_cast<unsigned char>('A' + sjis::moj_chk(r.i_r.data()));
    r.eor = 0;
    batch.push_back(r);
  }
  return batch;
}

std::string read_of(const MojiBuf& r) { return std::string(r.read.begin(), r.read.end()); }
std::string segs(const std::vector<MojiBuf>& batch) {
  std::string s;
  for (const MojiBuf& r : batch) s += static_cast<char>(r.seg);
  return s;
}

struct Case {
  const char* name;
  std::string entry;    // the line of 亜 in kan.tbl
  std::string text;     // the batch
  std::size_t at;       // which record is 亜
  std::string reading;  // expected read field
  std::string seg;      // expected seg marks of the batch
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary dict(c.entry);
    dict.inx_build();
    std::vector<MojiBuf> batch = batch_of(c.text);
    ASSERT_LT(c.at, batch.size());
    choose_reading(batch, c.at, dict);
    EXPECT_EQ(read_of(batch[c.at]), c.reading);
    EXPECT_EQ(segs(batch), c.seg);
    // The cache gives the same, on the first occurrence (fetched and parsed) and on a later
    // one (kept), whatever the other records of the batch are.
    RuleCache cache(dict);
    for (const char* occurrence : {"first", "kept"}) {
      SCOPED_TRACE(occurrence);
      std::vector<MojiBuf> again = batch_of(c.text);
      cache.choose_reading(again, c.at);
      EXPECT_EQ(read_of(again[c.at]), c.reading);
      EXPECT_EQ(segs(again), c.seg);
    }
  }
}

TEST(Rules, KindOneCopiesItsReadingAndOtherKindsNone) {
  run_cases({
      {"kind 1", k1 + kA + "FIXED   \r\n", kA, 0, "FIXED   ", " "},
      {"kind 1 short line: the line feed ends the copy", k1 + kA + "AB\n", kHira + kA, 1,
       std::string("AB\0\0\0\0\0\0", 8), "  "},
      {"unknown kind", kHira + kA + "FIXED   \n", kA, 0, "        ", " "},
      {"no entry", k1 + kA + "FIXED   \n", kB, 0, "        ", " "},
  });
}

// Each operation's reading is offered first; the rule that applies names its context set.
TEST(Rules, ContextRulesFollowTheNeighbours) {
  const std::string rules = op('A') + "ctx0    " + op('6') + "ctx2    " + op('7') +
                            "ctx1    " + op('4') + "ctx3    " + kStar + "\n";
  const std::string entry = k2 + kA + rules;
  run_cases({
      {"context 0: batch edges", entry, kA, 0, "ctx0    ", " "},
      {"context 0: hiragana and a symbol", entry, kHira + kA + kStop, 1, "ctx0    ", "   "},
      {"context 1: katakana after", entry, kA + kKata, 0, "ctx1    ", "  "},
      {"context 2: full-width digit before", entry, kDigit + kA, 1, "ctx2    ", "  "},
      {"context 3: kanji on both sides", entry, kB + kA + kB, 1, "ctx3    ", "   "},
      {"the prolonged mark does not form words here", entry, kB + kA + kBar, 1, "ctx2    ",
       "   "},
      {"half-width characters do not form words", entry, "A" + kA + "1", 1, "ctx0    ", "   "},
  });
}

TEST(Rules, EnvChkFollowsTheOperationTable) {
  struct Op { char letter; const char* contexts; };
  const Op ops[] = {{'A', "0"},   {'1', "123"}, {'B', "01"}, {'2', "23"},   {'C', "02"},
                    {'3', "13"},  {'D', "012"}, {'4', "3"},  {'E', "03"},   {'5', "12"},
                    {'F', "013"}, {'6', "2"},   {'G', "023"}, {'7', "1"},   {'H', "0123"},
                    {'8', ""}};
  for (const Op& o : ops) {
    const std::string code = op(o.letter);
    for (int context = 0; context < 4; ++context) {
      SCOPED_TRACE(std::string(1, o.letter) + " context " + std::to_string(context));
      const bool applies = std::string(o.contexts).find(static_cast<char>('0' + context)) !=
                           std::string::npos;
      EXPECT_EQ(env_chk(context, reinterpret_cast<const unsigned char*>(code.data())),
                applies ? '0' : '1');
    }
  }
  // A code that is not an operation acts as Ａ; the search is bytewise, so a pair that
  // straddles two codes ("`" then a lead byte) finds the row it starts in.
  const unsigned char unknown[] = "\x82\xA0", straddle[] = "\x60\x82";
  EXPECT_EQ(env_chk(0, unknown), '0');
  EXPECT_EQ(env_chk(1, unknown), '1');
  EXPECT_EQ(env_chk(0, straddle), '0');
}

TEST(Rules, ContextRulesAreParsedUpToTheirEnd) {
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += op('8') + "never   ";
  run_cases({
      {"all rules never apply", k2 + kA + op('8') + "never   " + op('8') + "never   \n", kA, 0,
       "        ", " "},
      {"no star: a rule cut by the line end is not taken",
       k2 + kA + op('8') + "never   " + op('H') + "cut\n", kA, 0, "        ", " "},
      {"no star: the last rule may end with the line feed",
       k2 + kA + op('8') + "never   " + op('H') + "last   \n", kA, 0,
       std::string("last   \0", 8), " "},
      {"rules beyond the tenth are not read", k2 + kA + eleven + op('H') + "eleventh\n", kA, 0,
       "        ", " "},
      {"the star ends the rules", k2 + kA + kStar + op('H') + "after   \n", kA, 0, "        ",
       " "},
  });
  Tr2Table tr;
  const std::string line = k2 + kA + eleven + "\n";
  EXPECT_EQ(tr2set(reinterpret_cast<const unsigned char*>(line.c_str()), tr), 10);
}

TEST(Rules, PositionRulesBindAndChoose) {
  // Two context rules, then position rules after the first ＊.
  const std::string contexts = "xx" + op('H') + "first   " + "yy" + op('H') + "second  " + "zz";
  auto entry = [&](const std::string& positions) {
    return k3 + kA + "  " + contexts.substr(2) + kAster + positions + kStar + "\n";
  };
  const std::string m_hira = kM + kHira + op('2');   // Ｍ あ ２ -> rule 2
  const std::string n_kata = kN + kKata + op('2');   // Ｎ ア ２ -> rule 2
  const std::string m_zero = kM + kHira + kZenZero;  // rule ０
  const std::string m_nine = kM + kHira + "\x82\x58";  // ９: beyond the two rules
  run_cases({
      {"M matches the previous character", entry(m_hira), kHira + kA, 1, "second  ", "0 "},
      {"N matches the next character, at the batch start", entry(n_kata), kA + kKata, 0,
       "second  ", "0 "},
      {"no match: the context rules decide", entry(m_hira + n_kata), kB + kA, 1, "first   ",
       "  "},
      {"rule zero marks and gives no result", entry(m_zero), kHira + kA, 1, "first   ", "0 "},
      {"a number beyond the rules marks and gives no result", entry(m_nine), kHira + kA, 1,
       "first   ", "0 "},
      {"the first matching rule wins", entry(kN + kKata + op('1') + m_hira), kHira + kA + kKata,
       1, "first   ", " 0 "},
      {"a match without a result marks, and the next matching rule decides",
       entry(m_zero + n_kata), kHira + kA + kKata, 1, "second  ", "00 "},
      {"no asterisk: no position rules, contexts to the line end",
       k3 + kA + "  " + contexts.substr(2) + "\n", kHira + kA, 1, "first   ", "  "},
      {"another t_pos never matches", entry(kDigit + kHira + op('2')), kHira + kA, 1,
       "first   ", "  "},
  });
}

TEST(Rules, PositionRulesCutByTheLineEndAreNotTaken) {
  const std::string line = k3 + kA + "  " + op('H') + "first   " + kAster + kM + kHira + "\n";
  Tr3Table t3;
  EXPECT_EQ(tr3set(reinterpret_cast<const unsigned char*>(line.c_str()), t3), 0);
  const std::string whole = k3 + kA + kAster + kM + kHira + op('1') + kN + kHira + op('1') + "\n";
  EXPECT_EQ(tr3set(reinterpret_cast<const unsigned char*>(whole.c_str()), t3), 2);
}

}  // namespace
}  // namespace reading
