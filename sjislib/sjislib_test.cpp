// The helper routines on the cases that matter: classes at range edges, search bounds,
// width conversion, byte kinds and the kana-romaji table.
#include "sjislib/sjislib.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Pins the results of the helper routines, mostly as tables of cases whose loop names the failing
// one. Shift-JIS text is spelled in hex escapes and passed through u, since the routines take
// unsigned bytes. The tests that read tables share a fixture that makes a scratch directory the
// current one, because plain table names are looked up there. The lookup tests also set an
// environment variable; it and the current directory belong to the whole process, so these tests
// cannot run side by side in threads of one process.
const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

TEST(Knj2int, FirstByteHigh) {
  EXPECT_EQ(sjis::knj2int(0x81, 0x42), 0x8142u);
  EXPECT_EQ(sjis::knj2int(u("\x88\x9F")), 0x889Fu);
  EXPECT_EQ(sjis::knj2int(u("\xFC\xFC")), 0xFCFCu);
}

TEST(Varcmp, ComparesUnsignedAndStopsAtNulOrN) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t n;
    int sign;
  };
  // The 0x82 against 0x41 row fails if bytes are compared as signed char, where 0x82 is negative.
  // With n = 0 no byte is looked at, so "x" and "y" are equal.
  const Case cases[] = {
      {"abc", "abd", 2, 0},   {"abc", "abd", 3, -1},   {"\x82\xA0", "\x41", 1, 1},
      {"ab", "abc", 3, -1},   {"abc", "ab", 5, 1},     {"ab", "ab", 10, 0},
      {"", "a", 1, -1},       {"x", "y", 0, 0},
  };
  for (const Case& c : cases) {
    const int r = sjis::varcmp(u(c.a), u(c.b), c.n);
    // varcmp returns a byte difference, not -1 or 1: "ab" against "abc" gives 0 - 0x63 = -99. Only
    // the sign is compared.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b << " n=" << c.n;
  }
}

// The name starts at offset 2, right after the 16-bit key, which is the offset the string search
// below passes.
struct Rec {
  std::int16_t key;
  char name[4];
};

TEST(Search, FindsByEveryKind) {
  // Keys and names both ascend, so the one array is in valid order for the integer search and for
  // the string search.
  const Rec recs[] = {{-5, "aa"}, {3, "bb"}, {7, "cc"}, {0x7000, "dd"}};
  for (std::int16_t k : {-5, 3, 7, 0x7000}) {
    const auto* r = static_cast<const Rec*>(sjis::search(&k, 0, 0, recs, sizeof(Rec), 4));
    ASSERT_NE(r, nullptr) << k;
    EXPECT_EQ(r->key, k);
  }
  // The misses leave the loop in different ways. For -6 the range shrinks to record 0 and the key
  // is still smaller, which returns at once; for 0x7001 low moves through 2 and 3 to 4, passes
  // high, and the loop ends.
  for (std::int16_t k : {-6, 0, 8, 0x7001}) {
    EXPECT_EQ(sjis::search(&k, 0, 0, recs, sizeof(Rec), 4), nullptr) << k;
  }
  std::int16_t k = 3;
  EXPECT_EQ(sjis::search(&k, 0, 0, recs, sizeof(Rec), 0), nullptr) << "count 0 finds nothing";
  // Kind -2 compares two bytes, so the NUL after the name plays no part. Middle 1 holds "bb",
  // which is smaller; middle 2 holds "cc" and matches.
  const auto* s = static_cast<const Rec*>(sjis::search("cc", 2, -2, recs, sizeof(Rec), 4));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->key, 7) << "the result is the record, not the field";
  const float floats[] = {1.5f, 2.5f, 9.0f};
  const float fk = 2.5f;
  EXPECT_EQ(sjis::search(&fk, 0, 3, floats, sizeof(float), 3), &floats[1]);
  const double doubles[] = {-1.0, 0.25};
  const double dk = 0.25;
  EXPECT_EQ(sjis::search(&dk, 0, 4, doubles, sizeof(double), 2), &doubles[1]);
}

TEST(Search, KeyBelowTheFirstRecordOfOne) {
  // With one record the first middle is already 0 and the key is smaller, so high must not be
  // decremented.
  const Rec one[] = {{10, "a"}};
  std::int16_t k = 1;
  EXPECT_EQ(sjis::search(&k, 0, 0, one, sizeof(Rec), 1), nullptr);
}

TEST(MojChk, ClassesAtTheRangeEdges) {
  struct Case {
    const char* name;
    unsigned char a, b;
    int full, plain;
  };
  // Rows for single-byte characters carry 0x20 as a filler second byte. The two expected columns
  // differ in the rows for 0x815B and 0x817C alone, where moj_chk gives the classes of the kana
  // around them, 7 and 8, and the plain variant keeps 4.
  const Case cases[] = {
      {"NUL", 0x00, 0x20, 0, 0},          {"control", 0x1F, 0x20, 1, 1},
      {"space", 0x20, 0x20, 2, 2},        {"tilde", 0x7E, 0x20, 2, 2},
      {"DEL", 0x7F, 0x20, -1, -1},        {"0xA0 lands in kanji", 0xA0, 0x20, 11, 11},
      {"half-width ｱ", 0xB1, 0x20, 2, 2}, {"0xDF", 0xDF, 0x20, 2, 2},
      {"ideographic space", 0x81, 0x40, 3, 3},
      {"、", 0x81, 0x41, 4, 4},           {"。", 0x81, 0x42, 4, 4},
      {"ー", 0x81, 0x5B, 7, 4},           {"－", 0x81, 0x7C, 8, 4},
      {"last symbol", 0x81, 0xAC, 4, 4},  {"after symbols", 0x81, 0xAD, -1, -1},
      {"０", 0x82, 0x4F, 5, 5},           {"９", 0x82, 0x58, 5, 5},
      {"Ａ", 0x82, 0x60, 6, 6},           {"ｚ", 0x82, 0x9A, 6, 6},
      {"ぁ", 0x82, 0x9F, 7, 7},           {"ん", 0x82, 0xF1, 7, 7},
      {"ァ", 0x83, 0x40, 8, 8},           {"ヶ", 0x83, 0x96, 8, 8},
      {"Α", 0x83, 0x9F, 9, 9},            {"Я..я", 0x84, 0x91, 10, 10},
      {"亜", 0x88, 0x9F, 11, 11},         {"龠", 0xEA, 0x9E, 11, 11},
      {"0xEA9F", 0xEA, 0x9F, -1, -1},     {"0x889E", 0x88, 0x9E, -1, -1},
  };
  for (const Case& c : cases) {
    const unsigned char pair[2] = {c.a, c.b};
    EXPECT_EQ(sjis::moj_chk(pair), c.full) << c.name;
    EXPECT_EQ(sjis::moj_chk_plain(pair), c.plain) << c.name;
  }
}

TEST(Instr, StepsByteByByte) {
  EXPECT_EQ(sjis::instr(u("\x82\x60\x82\x50\x82\x61\x82\x51"), u("\x82\x50")), 2);  // Ａ１Ｂ２, １
  // The match at 1 is made of the trail byte of the first character and the lead byte of the
  // second. A caller that needs whole characters has to check the offset itself, for instance with
  // moj_type.
  EXPECT_EQ(sjis::instr(u("\x82\x60\x82\x50"), u("\x60\x82")), 1) << "across a character boundary";
  EXPECT_EQ(sjis::instr(u("abc"), u("")), 0);
  EXPECT_EQ(sjis::instr(u("ab"), u("abc")), -1);
  EXPECT_EQ(sjis::instr(u("#ab#cd#"), u("#cd#")), 3);
  EXPECT_EQ(sjis::instr(u(""), u("a")), -1);
}

TEST(MojType, WalksCharacters) {
  const unsigned char s[] = {0x61, 0x82, 0xA9, 0x62, 0x00};
  const int want[] = {1, 2, 3, 1, 0};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(sjis::moj_type(s, i), want[i]) << i;
  const unsigned char trailing_lead[] = {0x61, 0x82, 0x00};
  EXPECT_EQ(sjis::moj_type(trailing_lead, 1), 2);
  // A loop that waits for kind 0 would step over this terminator. wide2asc bounds its walk by
  // strlen instead.
  EXPECT_EQ(sjis::moj_type(trailing_lead, 2), 3) << "the NUL after a lead byte reads as its second byte";
  const unsigned char kana_half[] = {0xB1, 0xE0, 0x40, 0x00};
  EXPECT_EQ(sjis::moj_type(kana_half, 0), 1);
  // 0x40 on its own is '@'; here it follows the lead byte 0xE0. The kind of a byte thus depends on
  // what stands before it, not on its value alone.
  EXPECT_EQ(sjis::moj_type(kana_half, 2), 3);
}

TEST(Wide2asc, ConvertsAndFlags) {
  struct Case {
    const char* name;
    std::string in, out;
    int flag;
  };
  // The flag stays set once raised: in " A" the kana becomes a space and sets it, and the letter
  // after it converts as usual. For "a\x82" the lead byte pairs with the NUL as 0x8200, which has
  // no form; the index then moves from 1 to 3, past the length 2, and the walk ends.
  const Case cases[] = {
      {"letters and digits", "\x82\x60\x82\x61\x82\x62\x82\x50\x82\x51\x82\x52", "ABC123", 0},
      {"kana has no form", "\x82\xA9\x82\x60", " A", 1},
      {"brackets", "\x81\x6D\x82\x98\x81\x6E", "[x]", 0},
      {"nine symbols", "\x81\x6D\x81\x8F\x81\x6E\x81\x4F\x81\x51\x81\x6F\x81\x62\x81\x70\x81\x60", "[\\]^_{|}~", 0},
      {"ascii table ends", "\x81\x40\x81\x49\x81\x97", " !@", 0},
      {"trailing blanks", "ab  ", "ab", 0},
      {"blanks only", "   ", "", 0},
      {"lead byte at the end", "a\x82", "a ", 1},
      {"lower case", "\x82\x81\x82\x9A", "az", 0},
      {"grave accent stays unconvertible", "\x81\x4D", " ", 1},
      {"single bytes kept", "\xB1x", "\xB1x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // wide2asc writes into its input, so it gets a copy and the const case stays as it is.
    std::string in = c.in;
    unsigned char out[64];
    const int flag = sjis::wide2asc(out, reinterpret_cast<unsigned char*>(in.data()), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), c.out);
    EXPECT_EQ(flag, c.flag);
  }
  std::string in = "ab  ";
  unsigned char out[8];
  sjis::wide2asc(out, reinterpret_cast<unsigned char*>(in.data()), 1);
  // Compared through c_str() because the spaces are overwritten with NULs while the string's own
  // size stays 4.
  EXPECT_STREQ(in.c_str(), "ab") << "trailing blanks are removed from the input in place";
}

// Fixture that runs a test inside its own new directory, so bare names such as "a.tbl" resolve to
// files the test wrote.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qor-sjis-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The old directory is restored first; otherwise the process would be left standing in a
    // deleted one, and later relative paths would fail.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_, old_;
};

using KanaRomajiTest = InTempDir;

TEST_F(KanaRomajiTest, PiecesBecomeEntries) {
  // か KA; き with one letter and no padding; a 13-byte line gives a second entry from its rest.
  write("mykana.tbl", "\x82\xA9KA\r\n\x82\xABK\r\n\x82\xADKUxxxxx\x82\xB1KO\r\n");
  sjis::KanaRomaji table("mykana.tbl");
  unsigned char out[2];
  ASSERT_TRUE(table.kana2ro(u("\x82\xA9"), out));
  // The length 2 is given because kana2ro writes two bytes and no terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "KA");
  ASSERT_TRUE(table.kana2ro(u("\x82\xAB"), out));
  // The entry is four bytes wide, so with one letter the line's newline falls into the second
  // letter's place. It is the LF that is expected there, not the CR before it.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "K\n");
  ASSERT_TRUE(table.kana2ro(u("\x82\xAD"), out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "KU");
  // This key is not in the table. The result is still true, since false is kept for a table that
  // cannot be opened.
  ASSERT_TRUE(table.kana2ro(u("\x82\xA0"), out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "??");
  // With the file gone, the next lookup can succeed only from the entries held in memory.
  fs::remove(dir_ / "mykana.tbl");
  ASSERT_TRUE(table.kana2ro(u("\x82\xA9"), out)) << "the table is loaded once";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "KA");
}

TEST_F(KanaRomajiTest, MissingAndEmptyTables) {
  sjis::KanaRomaji missing("nosuch.tbl");
  unsigned char out[2];
  EXPECT_FALSE(missing.kana2ro(u("\x82\xA9"), out));
  write("empty.tbl", "");
  sjis::KanaRomaji empty("empty.tbl");
  ASSERT_TRUE(empty.kana2ro(u("\x82\xA9"), out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "??");
}

TEST_F(KanaRomajiTest, MoreThanTwoHundredEntriesLoadWhole) {
  std::string table;
  // 250 ascending two-byte keys from 0x8940.
  for (unsigned k = 0; k < 250; ++k) {
    // The added terms keep the second byte valid. k = 63 would give 0x897F, which is no trail
    // byte, so it becomes 0x8980; k = 187 would give 0x89FC and moves on by 0x44 to 0x8A40, under
    // the next lead byte.
    const unsigned code = 0x8940 + k + (k >= 63 ? 1 : 0) + (k >= 63 + 124 ? 0x44 : 0);
    table += static_cast<char>(code >> 8);
    table += static_cast<char>(code & 0xFF);
    table += "Z";
    table += static_cast<char>('A' + k % 26);
    table += "\r\n";
  }
  write("big.tbl", table);
  sjis::KanaRomaji big("big.tbl");
  unsigned char out[2];
  // The key of k = 249, 0x8A7E, with the letters "ZP" (249 % 26 is 15). Finding the last entry
  // shows that loading did not stop at an earlier one.
  const unsigned last = 0x8940 + 249 + 1 + 0x44;
  const unsigned char key[2] = {static_cast<unsigned char>(last >> 8), static_cast<unsigned char>(last & 0xFF)};
  ASSERT_TRUE(big.kana2ro(key, out));
  EXPECT_EQ(out[0], 'Z');
  EXPECT_EQ(out[1], 'A' + 249 % 26);
}

using OpenEnvTest = InTempDir;

TEST_F(OpenEnvTest, VariableDirectoryFirstThenPlainName) {
  fs::create_directory(dir_ / "tbl");
  // a.tbl exists in both places with different contents, so the bytes read tell which place won;
  // b.tbl is found only by falling through to the plain name.
  write("tbl/a.tbl", "from tbl");
  write("a.tbl", "plain");
  write("b.tbl", "plain b");
  setenv("QOR_TEST_TBL", (dir_ / "tbl").c_str(), 1);
  EXPECT_EQ(sjis::fopenenv("a.tbl", platform::Mode::kText, "QOR_TEST_TBL")->read_all(), "from tbl");
  EXPECT_EQ(sjis::fopenenv("b.tbl", platform::Mode::kText, "QOR_TEST_TBL")->read_all(), "plain b");
  setenv("QOR_TEST_TBL", (dir_.string() + "/tbl/").c_str(), 1);
  EXPECT_EQ(sjis::fopenenv("a.tbl", platform::Mode::kText, "QOR_TEST_TBL")->read_all(), "from tbl")
      << "no second separator after a trailing /";
  const int fd = sjis::openenv("a.tbl", 0, 0, "QOR_TEST_TBL");
  ASSERT_GE(fd, 0);
  // Zeroed and larger than the 8 bytes expected, so what is read ends in a NUL for the string
  // comparison. The descriptor belongs to the caller, who closes it.
  char buf[16] = {};
  EXPECT_EQ(::read(fd, buf, sizeof buf), 8);
  EXPECT_STREQ(buf, "from tbl");
  ::close(fd);
  unsetenv("QOR_TEST_TBL");
  EXPECT_EQ(sjis::fopenenv("a.tbl", platform::Mode::kText, "QOR_TEST_TBL")->read_all(), "plain");
  EXPECT_FALSE(sjis::fopenenv("none.tbl", platform::Mode::kText, "QOR_TEST_TBL").has_value());
  EXPECT_LT(sjis::openenv("none.tbl", 0, 0, "QOR_TEST_TBL"), 0);
  fs::create_directory(dir_ / "dir.tbl");
  EXPECT_FALSE(sjis::fopenenv("dir.tbl", platform::Mode::kText, "QOR_TEST_TBL").has_value());
  EXPECT_LT(sjis::openenv("dir.tbl", 0, 0, "QOR_TEST_TBL"), 0);
}

// What is there but is no table ends the lookup: a FIFO would hang the reader, a device or a
// file beyond the index's reach would never be read whole, and the next place's table must
// not stand in for it unnoticed.
TEST_F(OpenEnvTest, SomethingThatIsNoTableStopsTheLookup) {
  fs::create_directory(dir_ / "tbl");
  // Readable files of the same names wait under the plain name. A lookup that went on after a
  // refusal would return one of these and fail the checks below.
  for (const char* name : {"fifo.tbl", "dev.tbl", "huge.tbl", "limit.tbl"}) write(name, "plain");
  ASSERT_EQ(mkfifo((dir_ / "tbl/fifo.tbl").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "tbl/dev.tbl");
  write("tbl/huge.tbl", "");
  write("tbl/limit.tbl", "");
  // One byte over the limit is refused and the limit itself is accepted. truncate sets the size
  // without writing data, so on file systems with sparse files these take next to no space.
  ASSERT_EQ(truncate((dir_ / "tbl/huge.tbl").c_str(), platform::kTableLimit + 1), 0);
  ASSERT_EQ(truncate((dir_ / "tbl/limit.tbl").c_str(), platform::kTableLimit), 0);
  setenv("QOR_TEST_TBL", (dir_ / "tbl").c_str(), 1);
  for (const char* name : {"fifo.tbl", "dev.tbl", "huge.tbl"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(sjis::fopenenv(name, platform::Mode::kText, "QOR_TEST_TBL").has_value());
    EXPECT_LT(sjis::openenv(name, 0, 0, "QOR_TEST_TBL"), 0);
  }
  EXPECT_TRUE(sjis::fopenenv("limit.tbl", platform::Mode::kText, "QOR_TEST_TBL").has_value())
      << "2 GiB itself is still addressable";
  unsetenv("QOR_TEST_TBL");
  // open_table does not consult the variable, so the FIFO is moved to where a plain name finds it.
  fs::rename(dir_ / "tbl/fifo.tbl", dir_ / "fifo2.tbl");
  EXPECT_FALSE(sjis::open_table("fifo2.tbl", platform::Mode::kText).has_value());
}

}  // namespace
