// The postbl line format, the two lookups and word_get.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "pos/melko2.h"
#include "pos/postbl.h"

namespace {

// Checks the table code from single lines up to a whole file: parse_line on literal lines, the two
// lookups on small tables built from such lines, word_get on made-up records, and pos_read on a
// temporary file. Strings are handed over as views of their bytes, so a span made here is good
// only while its string lives; a temporary lasts until the end of the full expression, which is
// enough for the calls below.
std::span<const unsigned char> bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}
template <std::size_t N>
std::string text(const std::array<unsigned char, N>& a) {
  // The fields are fixed arrays ended by a NUL, and only the part before the first NUL is
  // compared. Without a NUL the whole array would be returned, so a missing end shows up as a
  // difference.
  std::string s(a.begin(), a.end());
  return s.substr(0, s.find('\0'));
}

// Separators count only as whole characters: an "@", "/" or space that is the second byte of a
// double-byte character belongs to the field. The remaining cases cover fields that are too long
// and lines that stop early, which still give an entry.
TEST(PosLine, ReadsFieldsDoubleByteAware) {
  struct Case {
    const char* name;
    std::string line, key, code, excl, pat, def;
  };
  const std::string a = "\x82\xA0";  // あ
  // Some literals are split, as in "\x81\x40" "b", because a hex escape takes every hex digit that
  // follows and would swallow the b.
  const Case cases[] = {
      {"all fields", a + "@W1wwww #" + a + "# E+ -/DF x@", a, "W1wwww", std::string("#") + a + "#",
       "E+ -", "DF"},
      {"no list, no default", a + "@W1wwww  E+@note@", a, "W1wwww", "", "E+", "  "},
      {"@ as a second byte of the key", "\x81\x40" "b@W1wwww  E+/DF@", "\x81\x40" "b", "W1wwww", "",
       "E+", "DF"},
      {"space as a second byte in the list", a + "@W1wwww #\x82\x20#" + a + "# E+/DF@", a, "W1wwww",
       std::string("#\x82\x20#") + a + "#", "E+", "DF"},
      {"/ as a second byte in the patterns", a + "@W1wwww  \x81/E+/DF@", a, "W1wwww", "",
       "\x81/E+", "DF"},
      {"half-width katakana up to 0xAF take the next byte", "\xA6@" "b@W1wwww  E+/DF@",
       "\xA6@" "b", "W1wwww", "", "E+", "DF"},
      {"key cut at 19 bytes", std::string(24, 'k') + "@W1wwww  E+/DF@", std::string(19, 'k'),
       "W1wwww", "", "E+", "DF"},
      {"list cut at 99 bytes", a + "@W1wwww #" + std::string(120, 'e') + " E+/DF@", a, "W1wwww",
       std::string("#").append(98, 'e'), "E+", "DF"},
      {"patterns cut at 39 bytes", a + "@W1wwww  " + std::string(50, 'p') + "/DF@", a, "W1wwww", "",
       std::string(39, 'p'), "DF"},
      {"half a default is none", a + "@W1wwww  E+/D", a, "W1wwww", "", "E+", "  "},
      {"no @ at all", a + "W1", a + "W1", "", "", "", "  "},
      {"line ends in the code", a + "@W1", a, "W1", "", "", "  "},
      {"patterns run to the line end", a + "@W1wwww  E+", a, "W1wwww", "", "E+", "  "},
      {"a lead byte at the line end", a + "@W1wwww  E\x82", a, "W1wwww", "", "E\x82", "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pos::PosEnt e = pos::parse_line(bytes(c.line));
    EXPECT_EQ(text(e.p_key), c.key);
    EXPECT_EQ(text(e.p_code), c.code);
    EXPECT_EQ(text(e.p_excl), c.excl);
    EXPECT_EQ(text(e.p_pat), c.pat);
    // The default has no NUL and is always two bytes, so it is compared whole; two blanks mean
    // that there is none.
    EXPECT_EQ(std::string(e.p_def.begin(), e.p_def.end()), c.def);
    // The last byte must be NUL even after a cut: word_pass, for one, hands p_excl to sjis::instr
    // without a length.
    EXPECT_EQ(e.p_key.back(), 0);
    EXPECT_EQ(e.p_excl.back(), 0);
    EXPECT_EQ(e.p_pat.back(), 0);
  }
}

pos::PosTable table(const std::vector<std::string>& lines) {
  pos::PosTable t;
  // The order of the lines is the order of the entries, on which the lookups depend; finish()
  // comes after the last add and before any lookup.
  for (const std::string& l : lines) t.add(pos::parse_line(bytes(l)));
  t.finish();
  return t;
}

TEST(PosLookup, FirstInFileOrderWins) {
  const std::string a = "\x82\xA0", i = "\x82\xA2";  // あ い
  // Each default names its line, so the result tells which entry was found. The word あ gets 22 and
  // not 33, because あい begins with it and stands earlier; あいい gets 44, since the shorter keys do
  // not cover it. The last line has an empty key, which must match no word.
  const pos::PosTable t = table({"b@xBxxxx  ../11@", a + i + "@xAxxxx  ../22@",
                                 a + "@xAxxxx  ../33@", a + i + i + "@xCxxxx  ../44@", "@xDxxxx@"});
  const auto def = [](const pos::PosEnt* e) {
    return e ? std::string(e->p_def.begin(), e->p_def.end()) : "none";
  };
  const std::string ai = a + i, aii = a + i + i;
  EXPECT_EQ(def(t.pos_word(bytes(a).data(), 1)), "22") << "a longer key that starts with the word";
  EXPECT_EQ(def(t.pos_word(bytes(ai).data(), 2)), "22");
  EXPECT_EQ(def(t.pos_word(bytes(aii).data(), 3)), "44");
  EXPECT_EQ(def(t.pos_word(bytes(i).data(), 1)), "none");
  // Lengths count characters of two bytes, so a word of length 1 is "b" and the blank, while the
  // key has only the "b".
  const std::string b = "b ";
  EXPECT_EQ(def(t.pos_word(bytes(b).data(), 1)), "none")
      << "key b is one byte short of a character";
  // The second byte of the code field is what is looked up: two entries have A there, and the
  // earlier one, 22, wins.
  EXPECT_EQ(def(t.pos_code('A')), "22");
  EXPECT_EQ(def(t.pos_code('B')), "11");
  EXPECT_EQ(def(t.pos_code('Z')), "none");
  const pos::PosTable empty = table({});
  EXPECT_EQ(def(empty.pos_word(bytes(a).data(), 1)), "none");
  EXPECT_EQ(def(empty.pos_code('A')), "none");
}

TEST(WordGet, CountsBackToTheLastWordEnd) {
  std::vector<reading::MojiBuf> sent(14, reading::fresh_record());
  for (std::size_t k = 0; k < sent.size(); ++k) {
    // Record k holds "a" and the k-th letter, so the text in the buffer shows which records were
    // copied.
    sent[k].i_r = {'a', static_cast<unsigned char>('a' + k)};
  }
  sent[1].seg = '1';
  sent[2].seg = '0';  // no word end
  sent[12].seg = '2';  // every byte from "1" up ends a word
  unsigned char buf[2 * pos::kWordChars + 1];
  // Only four bytes are compared, because the buffer goes on past the word's end: it takes ten
  // records from the start, here 0 to 9, while the word is just records 0 and 1.
  EXPECT_EQ(pos::word_get(sent, 1, buf), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "aaab");
  // Going back from 12, the walk passes the "0" at record 2 and stops at the "1" of record 1, so
  // the word is records 2 to 12. The length, 11, is not capped; the text is, and ends with record
  // 11.
  EXPECT_EQ(pos::word_get(sent, 12, buf), 11);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "acadaeafagahaiajakal") << "ten characters";
  // Record 12 ends a word, so 13 stands alone; the nine records missing up to ten give 18 blanks.
  EXPECT_EQ(pos::word_get(sent, 13, buf), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "an" + std::string(18, ' '))
      << "blank records past the sentence";
}

TEST(PosLoad, LongLinesAreOneEntryEach) {
  char name[] = "/tmp/qor-pos-XXXXXX";
  const int fd = mkstemp(name);
  // 300 bytes, then exactly 255, then a last line without a line end.
  std::string raw = "a @W1wwww  ../DF ";
  // The opening text is 17 bytes: 17 + 283 makes 300, and 17 + 238 makes 255. A line read in
  // pieces would add entries and shift the later ones.
  raw.append(283, 'n').append("@\r\nb @W2wwww  ../DF ").append(238, 'n');
  raw.append("\nc @W3wwww  ../DF@");
  ASSERT_EQ(::write(fd, raw.data(), raw.size()), static_cast<ssize_t>(raw.size()));
  close(fd);
  auto in = platform::Reader::open(name, platform::Mode::kText);
  const pos::PosTable t = pos::pos_read(*in);
  // Must hold before the entries are indexed; the digits checked next show that the second and
  // third lines kept their places.
  ASSERT_EQ(t.entries().size(), 3u);
  EXPECT_EQ(t.entries()[1].p_code[1], '2');
  EXPECT_EQ(t.entries()[2].p_code[1], '3');
  std::remove(name);
}

}  // namespace
