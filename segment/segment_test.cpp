// The segment table's line reading and index, and what broken pattern groups may touch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "segment/segment.h"

namespace {

using segment::SegTable;

// The span borrows the string's storage, so the string has to live until the call that uses it is
// done. size() carries embedded NUL bytes along, which the NUL case below needs.
std::span<const unsigned char> bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}
// Cuts a NUL-filled field at its first NUL; a field filled to its last byte has none, and substr
// with npos then keeps all n bytes.
std::string text(const unsigned char* p, std::size_t n) {
  std::string s(reinterpret_cast<const char*>(p), n);
  return s.substr(0, s.find('\0'));
}

const std::string kNihon = "\x93\xFA\x96\x7B";  // 日本

std::string spaces(int chars) {  // full-width spaces
  std::string s;
  for (int i = 0; i < chars; ++i) s += "\x81\x40";
  return s;
}

TEST(SegLoad, ReadsLengthWordAndPattern) {
  struct Case {
    const char* name;
    std::string line;
    int len;
    std::string word, pat;
  };
  // Two characters and eight blanks make 20 bytes, the whole word field; after the two-byte digit
  // the pattern then starts at byte 22, where add_line looks for it.
  const std::string w = kNihon + spaces(8);
  // The leading 0x8251 gives length 2, as 0x8251 - 0x824F. In the cut case 18 pattern bytes meet a
  // field of 15, so the sixth group, 1KL, is dropped whole.
  const Case cases[] = {
      {"full-width pattern", "\x82\x51" + w + "\x82\x51\x82\x64\x81\x7B", 2, w, "2E+"},
      {"half-width pattern, trailing blanks gone", "\x82\x51" + w + "1AB1CD  ", 2, w, "1AB1CD"},
      {"pattern cut at 15", "\x82\x51" + w + "1AB1CD1EF1GH1IJ1KL", 2, w, "1AB1CD1EF1GH1IJ"},
      {"line ends in the word", "\x82\x51" + kNihon, 2, kNihon, ""},
      {"a full-width zero gives no length", "\x82\x4F" + w + "1AB", 0, w, "1AB"},
      {"no digit at all", "AB" + w + "1AB", 0, w, "1AB"},
      {"blank line", "", 0, "", ""},
      {"a NUL ends the line", "\x82\x51" + kNihon + std::string(1, '\0') + "xx", 2, kNihon, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegTable t;
    t.add_line(bytes(c.line));
    ASSERT_EQ(t.entries().size(), 1u);
    const segment::SegTbl& e = t.entries()[0];
    EXPECT_EQ(e.len, c.len);
    EXPECT_EQ(text(e.word.data(), e.word.size()), c.word);
    EXPECT_EQ(text(e.pat.data(), e.pat.size()), c.pat);
  }
}

TEST(SegLoad, IndexKeepsOnlyTheFirstRunOfACharacter) {
  const std::string yama = "\x8E\x52";  // 山
  SegTable t;
  for (const std::string& word : {kNihon, kNihon, yama, kNihon, std::string(), kNihon}) {
    t.add_line(bytes("\x82\x51" + word));
  }
  t.finish();
  // 日 at 0, 山 at 2, a second run of 日 at 3; the node of the line without a word (code 0)
  // is taken over by the next run (5).
  std::vector<std::pair<unsigned, int>> nodes;
  for (const segment::SegIdx& n : t.index()) nodes.emplace_back(n.key, n.first);
  const std::vector<std::pair<unsigned, int>> want = {
      {0x93FA, 0}, {0x8E52, 2}, {0x93FA, 3}, {0x93FA, 5}};
  EXPECT_EQ(nodes, want);
  // finish() keeps the first node of each key, so the runs at 3 and 5 stay in the index but
  // run_for cannot reach them.
  EXPECT_EQ(t.run_for(0x93FA), 0);
  EXPECT_EQ(t.run_for(0x8E52), 2);
  EXPECT_EQ(t.run_for(0x8140), -1);
}

TEST(SegLoad, LongLinesAreOneEntryEach) {
  char name[] = "/tmp/qor-seg-XXXXXX";
  const int fd = mkstemp(name);
  // The second line is 2 + 20 + 233 = 255 bytes; the last one has no line end and still has to
  // give an entry.
  const std::string raw = "\x82\x51" + kNihon + spaces(8) + std::string(300, '1') + "\r\n" +
                          "\x82\x51" + kNihon + spaces(8) + std::string(233, '2') + "\n" +
                          "\x82\x51";
  ASSERT_EQ(::write(fd, raw.data(), raw.size()), static_cast<ssize_t>(raw.size()));
  close(fd);
  auto in = platform::Reader::open(name, platform::Mode::kText);
  const SegTable t = segment::seg_load(*in);
  EXPECT_EQ(t.entries().size(), 3u) << "a 300-byte line and a 255-byte line are one line each";
  std::remove(name);
}

TEST(SegMatch, BrokenGroupsNeverReachPastTheSentence) {
  struct Case {
    const char* name;
    std::string pat;
    std::string codes;  // p_o_s and conj of records 0 and 1 afterwards
  };
  // In the last case the first group moves on to record 1, and count 2 then aims at 1 + 2 - 1 = 2,
  // past the two records; 9XY aims at record 8 at once.
  const Case cases[] = {
      {"complete groups", "1AB1CD", "ABCD"},
      {"count 0 ends the pattern", "1AB0CD1EF", "AB  "},
      {"a letter as count ends it", "1ABXCD", "AB  "},
      {"a short last group is not applied", "1AB1C", "AB  "},
      {"a target past the sentence", "9XY", "    "},
      {"counts adding up past the end", "1AB2CD", "AB  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegTable t;
    t.add_line(bytes("\x82\x51" + kNihon + spaces(8) + c.pat));
    t.finish();
    std::vector<reading::MojiBuf> sent(2, reading::fresh_record());
    sent[0].i_r = {0x93, 0xFA};
    sent[1].i_r = {0x96, 0x7B};
    // The result tells of the word match alone: length 2 minus one, even when no group of the
    // pattern applies.
    EXPECT_EQ(segment::seg_match(sent, 0, t), 1);
    const std::string got{static_cast<char>(sent[0].p_o_s), static_cast<char>(sent[0].conj),
                          static_cast<char>(sent[1].p_o_s), static_cast<char>(sent[1].conj)};
    EXPECT_EQ(got, c.codes);
  }
}

TEST(SegMatch, LengthlessEntryNeverMatches) {
  SegTable t;
  t.add_line(bytes("\x82\x4F" + kNihon + spaces(8) + "1AB"));  // "０"
  t.finish();
  std::vector<reading::MojiBuf> sent(1, reading::fresh_record());
  // The record holds the entry's first character, so the lookup does reach the entry and only its
  // length of 0 turns it away.
  sent[0].i_r = {0x93, 0xFA};
  EXPECT_EQ(segment::seg_match(sent, 0, t), 0);
  EXPECT_EQ(sent[0].p_o_s, ' ');
}

}  // namespace
