// The line reader: byte pairs, batch edges, lead bytes without a trail byte, read errors.
#include "reading/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace reading {
namespace {

// Every call's pairs as text, '|' after each call, '$' after the call with the end flag.
std::string calls_of(const std::string& input) {
  char path[] = "/tmp/line-reader-XXXXXX";
  const int fd = mkstemp(path);
  // The function returns a string, so a failed write can only be noted with EXPECT_EQ; gtest's
  // ASSERT macros need a void function.
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // The write left the file offset at the end, so without this the reader would start there and
  // see empty input.
  lseek(fd, 0, SEEK_SET);
  platform::Reader in(fd, platform::Mode::kText, true);
  LineReader reader(in, false);
  std::string out;
  // The bound turns a reader that never reports the end into a failed comparison instead of a
  // hang. The longest inputs here take 656 calls.
  for (int guard = 0; guard < 1000; ++guard) {
    const LineRead got = reader.read_pairs();
    // Only the first count pairs belong to this call; the bytes behind them are left over from
    // earlier, longer lines.
    out.append(reinterpret_cast<const char*>(reader.pairs().data()), 2 * got.count);
    out += got.end ? "$" : "|";
    if (got.end) break;
  }
  unlink(path);
  return out;
}

TEST(LineReader, CutsLinesIntoPairs) {
  const std::string k = "\x88\x9F";  // 亜
  // 256 characters fill the pair buffer exactly: each 'a' becomes "a ", so p256 is 512 bytes.
  const std::string s256(256, 'a'), p256 = [] {
    std::string p;
    for (int i = 0; i < 256; ++i) p += "a ";
    return p;
  }();
  struct Case { const char* name; std::string input, calls; };
  // In the 256-character case the first call stops at the full buffer, the second takes only the
  // line feed and gives no pairs, hence "||", and the third reads b and meets the end. Text mode
  // drops the CR of a CR LF, so a lead byte before it sees the line feed as its trail byte.
  const Case cases[] = {
      {"single bytes get a space", "ab\r\n", "a b |$"},
      {"double-byte characters stay whole", k + "x\n", k + "x |$"},
      {"empty input", "", "$"},
      {"no final line feed", "ab", "a b $"},
      {"a lead byte at the end gets 0xFF", "a\x88", "a \x88\xFF$"},
      {"a lead byte before the line feed gets 0xFF; the line feed ends the line",
       "\x88\nb\n", "\x88\xFF|b |$"},
      {"a lead byte before CR LF", "\x88\r\nb", "\x88\xFF|b $"},
      {"Ctrl-Z ends the input", "a\x1A" "b\n", "a $"},
      {"a lone CR is a character", "a\rb\n", "a \r b |$"},
      {"exactly 256 characters: the line feed comes with the next call", s256 + "\nb",
       p256 + "||b $"},
      {"300 characters: 256, then the rest", s256 + "cc\n", p256 + "|c c |$"},
      {"a half-width space is a character", "a b\n", "a   b |$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(calls_of(c.input), c.calls);
  }
}

// The reader's buffer holds 64 KiB: a character or a CR LF that straddles its edge is read
// like any other.
TEST(LineReader, ReadsAcrossTheBufferEdge) {
  constexpr std::size_t kEdge = 1 << 16;
  const std::string k = "\x88\x9F";  // 亜
  std::string filler, filler_pairs;  // whole lines of 100 bytes up to just before the edge
  // Stops at 65400 bytes, 654 lines, which leaves 136 bytes before the edge. That keeps the
  // subtraction in pad from going below zero and the padded line under 256 characters, so it still
  // comes in one call.
  while (filler.size() + 100 <= kEdge - 50) {
    filler += std::string(99, 'a') + "\n";
    filler_pairs += [] {
      std::string p;
      for (int i = 0; i < 99; ++i) p += "a ";
      return p;
    }() + "|";
  }
  // pad(1) gives 65536 - 1 - 65400 = 135 bytes, so whatever follows starts on the last byte of the
  // first buffer load.
  auto pad = [&](std::size_t before_edge) {  // 'b's up to the given distance from the edge
    return std::string(kEdge - before_edge - filler.size(), 'b');
  };
  auto pad_pairs = [&](std::size_t before_edge) {
    std::string p;
    for (std::size_t i = 0; i < kEdge - before_edge - filler.size(); ++i) p += "b ";
    return p;
  };
  struct Case { const char* name; std::string input, calls; };
  // A lead byte or CR in the last buffered position cannot be handled by the bulk copy, so these
  // cases go through the byte-by-byte path. With pad(2) the lead byte and the CR are the last two
  // bytes and the line feed opens the next load.
  const Case cases[] = {
      {"a kanji across the edge", filler + pad(1) + k + "c\n",
       filler_pairs + pad_pairs(1) + k + "c |$"},
      {"CR LF across the edge", filler + pad(1) + "\r\nc", filler_pairs + pad_pairs(1) + "|c $"},
      {"a lead byte and CR LF across the edge", filler + pad(2) + "\x88\r\nc",
       filler_pairs + pad_pairs(2) + "\x88\xFF|c $"},
      {"Ctrl-Z right after the edge", filler + pad(0) + "\x1A" "c\n", filler_pairs + pad_pairs(0) + "$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(calls_of(c.input), c.calls);
  }
}

TEST(LineReader, CountsLineFeedsIncludingThoseAfterALeadByte) {
  char path[] = "/tmp/line-reader-XXXXXX";
  const int fd = mkstemp(path);
  // Three line feeds: one after a, one met while looking for the trail byte of 0x88, and one for
  // an empty line. The final b has none and must not count.
  const std::string input = "a\n\x88\n\nb";
  ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(fd, 0, SEEK_SET);
  platform::Reader in(fd, platform::Mode::kText, true);
  LineReader reader(in, false);
  while (!reader.read_pairs().end) {
  }
  EXPECT_EQ(reader.lines(), 3);
  unlink(path);
}

// The counter is written in pieces, but a reader that waits for input has written all of it.
TEST(LineReader, ShowsTheCounterBeforeWaitingForInput) {
  int input[2], screen[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(screen), 0);
  // Ten line feeds are the fewest that produce counter text.
  const std::string lines = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n";
  ASSERT_EQ(write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  const int saved_stderr = dup(2);
  dup2(screen[1], 2);
  {
    platform::Reader in(input[0], platform::Mode::kText, true);
    // A pipe is no terminal, so show_progress selects the counter and not the "->" prompt.
    LineReader reader(in, true);
    for (int i = 0; i < 10; ++i) reader.read_pairs();
    // The first ten calls only collect the text; this one finds the buffer empty and must write it
    // before blocking. It needs its own thread because it returns only after more input arrives.
    std::thread waiting([&] { reader.read_pairs(); });  // waits for the 11th line
    pollfd shown{screen[0], POLLIN, 0};
    // The time limit makes a counter that is never written fail the test; a plain read would wait
    // forever.
    const bool written = poll(&shown, 1, 5000) == 1;
    char text[32] = {};
    const ssize_t n = written ? read(screen[0], text, sizeof text) : 0;
    // Has to come before the join, since the thread is still waiting for this line.
    ASSERT_EQ(write(input[1], "k\n", 2), 2);
    waiting.join();
    dup2(saved_stderr, 2);
    EXPECT_TRUE(written);
    EXPECT_EQ(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0), "Line 000010\r");
  }
  close(saved_stderr);
  close(input[1]);
  close(screen[0]);
  close(screen[1]);
}

TEST(LineReader, ReadLineFillsFreshRecords) {
  char path[] = "/tmp/line-reader-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_EQ(write(fd, "A\x88\x9F", 3), 3);
  lseek(fd, 0, SEEK_SET);
  platform::Reader in(fd, platform::Mode::kText, true);
  LineReader reader(in, false);
  std::vector<MojiBuf> batch(kBatchRecords);
  // A mark in a record beyond the two that are read, to show that the whole batch is reset and not
  // just the filled part.
  batch[5].k_c = 'Z';
  const LineRead got = reader.read_line(std::span<MojiBuf, kBatchRecords>(batch));
  EXPECT_EQ(got.count, 2u);
  EXPECT_TRUE(got.end);
  const auto* bytes = reinterpret_cast<const unsigned char*>(batch.data());
  // A record is taken as 15 bytes with i_r in front: 'A' and 14 spaces, then the kanji at byte 15.
  EXPECT_EQ(std::string(bytes, bytes + 15), std::string("A              "));
  EXPECT_EQ(std::string(bytes + 15, bytes + 17), "\x88\x9F");
  EXPECT_EQ(batch[5].k_c, ' ');
  unlink(path);
}

TEST(LineReader, ReportsAReadError) {
  const int fd = open("/proc/self/mem", O_RDONLY);  // reading at offset 0 fails with EIO
  ASSERT_GE(fd, 0);
  platform::Reader in(fd, platform::Mode::kText, true);
  LineReader reader(in, false);
  const LineRead got = reader.read_pairs();
  EXPECT_TRUE(got.failed);
  EXPECT_FALSE(got.end);
  // A failed read also cuts the line short, so this checks that an error is not reported as an
  // interrupt too.
  EXPECT_FALSE(got.interrupted);
}

}  // namespace
}  // namespace reading
