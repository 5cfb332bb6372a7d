// The record's reading and writing forms.
#include "formats/record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tests the record's line forms in both directions, using small helpers to pass between strings
// and byte spans. The file tests get a name from mkstemp, fill the file with raw bytes or through
// a Writer, read it back and remove it. Input goes through a text-mode Reader into records, whose
// columns line_bytes gives for comparison; output is compared byte for byte, line ends included.
std::string text(std::span<const unsigned char> s) { return std::string(s.begin(), s.end()); }

reading::MojiBuf from(const std::string& line) {
  return reading::record_from_line(
      std::span(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
}

TEST(Record, ReadingFormFillsWithSpacesAndCutsAt14) {
  struct Case {
    const char* name;
    std::string line, seen;
  };
  const Case cases[] = {
      {"14 columns", "\x8A\xBFL\x83\x4A\x83\x93    0E#", "\x8A\xBFL\x83\x4A\x83\x93    0E#"},
      {"12 columns get blank codes", "A C        1", "A C        1  "},
      {"longer lines keep 14", "abcdefghijklmnopq", "abcdefghijklmn"},
      {"empty line", "", "              "},
      {"a NUL ends the line", std::string("ab\0cd", 5), "ab            "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const reading::MojiBuf r = from(c.line);
    EXPECT_EQ(text(reading::line_bytes(r)), c.seen);
    // eor lies past the 14 columns that line_bytes looks at, so it needs its own check.
    EXPECT_EQ(r.eor, 0);
  }
}

TEST(Record, WritingFormStopsAtNulAndEndsWithCrLf) {
  char name[] = "/tmp/qor-rec-XXXXXX";
  close(mkstemp(name));
  {
    // Text mode, since write_record puts a bare LF and the CR in the expected bytes comes from the
    // Writer.
    auto out = platform::Writer::create(name, platform::Mode::kText);
    reading::MojiBuf a = reading::fresh_record();
    a.i_r = {'A', ' '};
    a.k_c = 'C';
    write_record(*out, a);
    reading::MojiBuf nul = reading::fresh_record();
    // The NUL in the first column cuts off the class letter after it as well, so this record gives
    // an empty line.
    nul.i_r = {0, ' '};
    nul.k_c = 'A';
    write_record(*out, nul);
    ASSERT_TRUE(out->close());
  }
  std::ifstream f(name, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "A C           \r\n\r\n");
  std::remove(name);
}

TEST(Record, ReadRecordTakesLinesInTextMode) {
  char name[] = "/tmp/qor-rec-XXXXXX";
  const int fd = mkstemp(name);
  // The literal is split after the Ctrl-Z because its hex escape would otherwise take in the C
  // that follows.
  const std::string raw = std::string(300, 'x') + "\r\nB C\x1A" "C C\r\n";
  ASSERT_EQ(::write(fd, raw.data(), raw.size()), static_cast<ssize_t>(raw.size()));
  close(fd);
  auto in = platform::Reader::open(name, platform::Mode::kText);
  reading::MojiBuf r;
  ASSERT_TRUE(reading::read_record(*in, r));
  EXPECT_EQ(text(reading::line_bytes(r)), std::string(14, 'x'));
  ASSERT_TRUE(reading::read_record(*in, r)) << "the rest of a long line is no record";
  EXPECT_EQ(text(reading::line_bytes(r)), "B C           ");
  EXPECT_FALSE(reading::read_record(*in, r)) << "Ctrl-Z ends the input";
  std::remove(name);
}

TEST(Record, ReadSentenceEndsAtMaruTenCapacityAndEnd) {
  char name[] = "/tmp/qor-rec-XXXXXX";
  const int fd = mkstemp(name);
  // a, 。 | b, c, d (capacity 3) | 、 | end after a final line end: one empty sentence, then -1
  const std::string raw = "a\n\x81\x42\nb\nc\nd\n\x81\x41\n";
  ASSERT_EQ(::write(fd, raw.data(), raw.size()), static_cast<ssize_t>(raw.size()));
  close(fd);
  auto in = platform::Reader::open(name, platform::Mode::kText);
  reading::MojiBuf area[3];
  // The last record is read without meeting the end, so the fourth call finds nothing and gives 0;
  // only the fifth sees eof() on entry and gives -1.
  const int want[] = {2, 3, 1, 0, -1};
  for (const int n : want) {
    EXPECT_EQ(reading::read_sentence(*in, area), n);
  }
  std::remove(name);
}

TEST(Record, ReadSentenceTakesOnlyPlainLinesAsTheyStand) {
  char name[] = "/tmp/qor-rec-XXXXXX";
  const int fd = mkstemp(name);
  // 14 bytes and CR LF; the same with a NUL, with a lone CR, with a CR before the CR LF (a 15th
  // byte); then a Ctrl-Z inside a 14-byte line ends the input there.
  const std::string raw = std::string("abcdefghijklmn\r\n") + std::string("ab\0defghijklmn\r\n", 16) +
                          "ab\rdefghijklmn\r\n" + "abcdefghijklm\r\r\n" + "abcd\x1A" "fghijklmn\r\n";
  ASSERT_EQ(::write(fd, raw.data(), raw.size()), static_cast<ssize_t>(raw.size()));
  close(fd);
  auto in = platform::Reader::open(name, platform::Mode::kText);
  reading::MojiBuf area[8];
  // Only the first line qualifies for the direct copy from the buffer. Each of the others has a
  // byte below 0x20 among its first 14 and goes through read_line. No record here ends a sentence,
  // so one call takes all five.
  ASSERT_EQ(reading::read_sentence(*in, area), 5);
  const char* want[] = {"abcdefghijklmn", "ab            ", "ab\rdefghijklmn", "abcdefghijklm\r",
                        "abcd          "};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(text(reading::line_bytes(area[k])), std::string(want[k]).substr(0, 14)) << k;
    EXPECT_EQ(area[k].eor, 0);
  }
  EXPECT_EQ(reading::read_sentence(*in, area), -1);
  std::remove(name);
}

TEST(Record, WriteSentenceGivesTheSameLinesInBlocks) {
  char name[] = "/tmp/qor-rec-XXXXXX";
  close(mkstemp(name));
  std::string want;
  // A block holds 64 full lines of 16 bytes, so these go out as 64, 64, 64 and 8 records. The
  // 4-byte line of record 7 does not change that: after 64 records 1012 bytes are used, and 16
  // more would pass 1024.
  std::vector<reading::MojiBuf> recs(200, reading::fresh_record());  // more than one block
  for (std::size_t k = 0; k < recs.size(); ++k) {
    recs[k].i_r = {'a', static_cast<unsigned char>('0' + k % 10)};
    if (k == 7) recs[k].k_c = 0;  // a NUL ends the line
    const std::string chars = std::string("a") + static_cast<char>('0' + k % 10);
    want += (k == 7 ? chars : chars + std::string(12, ' ')) + "\r\n";
  }
  {
    // Binary mode, because write_sentence supplies the CR LF itself.
    auto out = platform::Writer::create(name, platform::Mode::kBinary);
    reading::write_sentence(*out, recs);
    ASSERT_TRUE(out->close());
  }
  std::ifstream f(name, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, want);
  std::remove(name);
}

}  // namespace
