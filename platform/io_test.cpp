// DOS text mode, true offsets, line reading and write errors of the platform's files.
#include "platform/io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Stores the content through the raw descriptor, with no text-mode translation, so a test controls
// the exact bytes on disk. mkstemp fills in the name array in place, which is why it is a writable
// array and can be returned as the path. The caller removes the file.
std::string temp_file(const std::string& content) {
  char name[] = "/tmp/qor-io-XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fd);
  return name;
}

// Goes through get() byte by byte, so a CR or a Ctrl-Z is decided in get_slow() while plain bytes
// take the inline path.
std::string read_all(const std::string& raw, platform::Mode mode = platform::Mode::kText) {
  const std::string path = temp_file(raw);
  auto in = platform::Reader::open(path, mode);
  std::string seen;
  // c must stay an int: the data byte 0xFF comes back as 255 and would be mistaken for the -1 end
  // mark if narrowed first.
  for (int c; (c = in->get()) >= 0;) seen += static_cast<char>(c);
  std::remove(path.c_str());
  return seen;
}

TEST(Reader, FollowsDosTextMode) {
  struct Case {
    const char* name;
    std::string raw, seen;
  };
  // Literals are split after \x1A because a following b or a would be read as another hex digit.
  // In a CR CR LF b, the first CR sees a second CR and is returned as data; the second then pairs
  // with the LF.
  const Case cases[] = {
      {"CR LF becomes LF", "a\r\nb", "a\nb"},
      {"LF alone ends a line", "a\nb", "a\nb"},
      {"lone CR is data", "a\rb\r", "a\rb\r"},
      {"CR CR LF keeps one CR", "a\r\r\nb", "a\r\nb"},
      {"Ctrl-Z ends input", "a\x1A" "b\r\n", "a"},
      {"Ctrl-Z first", "\x1A" "a\r\n", ""},
      {"no final line end", "ab", "ab"},
      {"high bytes pass", "\x82\xA0\xFF\x80", "\x82\xA0\xFF\x80"},
      {"NUL is data", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_all(c.raw), c.seen);
  }
}

TEST(Reader, OverBytesInMemoryReadsAsAFileDoes) {
  // The same bytes through a file and from memory: every text-mode rule, lines, the end.
  const std::string cases[] = {
      "a\r\nb", "a\rb\r", "a\r\r\nb\n", "a\x1A" "b\r\n", "", "ab", std::string("a\0b\n", 4),
      std::string(70000, 'x') + "\r\n" + "y",
  };
  // The 70000-byte case is larger than the 65536-byte read buffer, so the file side has to refill
  // in mid-line while the memory side sees one span.
  for (const std::string& raw : cases) {
    SCOPED_TRACE(raw.substr(0, 20));
    for (const auto mode : {platform::Mode::kText, platform::Mode::kBinary}) {
      platform::Reader in = platform::Reader::over(
          std::span(reinterpret_cast<const unsigned char*>(raw.data()), raw.size()), mode);
      std::string seen;
      for (int c; (c = in.get()) >= 0;) seen += static_cast<char>(c);
      EXPECT_EQ(seen, read_all(raw, mode));
      // The end is flagged by get_slow() on a text-mode Ctrl-Z, otherwise by refill(), which finds
      // no descriptor behind the bytes.
      EXPECT_TRUE(in.eof());
      EXPECT_FALSE(in.error());
    }
  }
}

// get() sends a CR to get_slow() in binary mode too, so the mode has to be tested there before the
// CR and Ctrl-Z rules.
TEST(Reader, BinaryModeTranslatesNothing) {
  EXPECT_EQ(read_all("a\r\n\x1A" "b", platform::Mode::kBinary), "a\r\n\x1A" "b");
}

TEST(Reader, CrAtBufferEdgeStillPairsWithLf) {
  // The read buffer holds 65536 bytes: put a CR as its last byte and the LF after it.
  std::string raw(65535, 'x');
  raw += "\r\nz";
  const std::string seen = read_all(raw);
  // 65538 bytes are stored and the CR is dropped, which leaves 65535 x's, the LF and the z.
  ASSERT_EQ(seen.size(), 65535u + 2);
  EXPECT_EQ(seen.substr(65535), "\nz");
}

TEST(Reader, TellIsTheTrueOffsetOfEachLine) {
  const std::string path = temp_file("ab\r\ncd\n\r\nlast");
  auto in = platform::Reader::open(path, platform::Mode::kText);
  unsigned char line[256];
  std::size_t len = 0;
  std::vector<std::int64_t> offsets;
  for (;;) {
    // The offset is taken before the read, since read_line() moves past the line end. Stored
    // lengths 4, 3 and 2 give starts 0, 4, 7 and 9; the dropped CRs still count.
    const auto at = in->tell();
    if (!in->read_line(line, 255, &len)) break;
    offsets.push_back(at);
  }
  EXPECT_EQ(offsets, (std::vector<std::int64_t>{0, 4, 7, 9}));
  // Meeting the end emptied the buffer, so this seek goes through lseek. It must also clear the
  // end state, or refill() would refuse to read again.
  ASSERT_TRUE(in->seek(4));
  ASSERT_TRUE(in->read_line(line, 255, &len));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), len), "cd");
  std::remove(path.c_str());
}

TEST(Reader, ReadLineKeepsTheFirstBytesAndSkipsTheRest) {
  std::string raw(300, 'a');
  raw += "\nb\n";
  raw += std::string(255, 'c') + "\n";
  const std::string path = temp_file(raw);
  auto in = platform::Reader::open(path, platform::Mode::kText);
  unsigned char line[256];
  std::size_t len = 0;
  bool lf = false;
  ASSERT_TRUE(in->read_line(line, 255, &len, &lf));
  // 300 bytes are cut to 255, yet the position advances by 301, so the next call starts at b.
  EXPECT_EQ(len, 255u);
  EXPECT_TRUE(lf);
  ASSERT_TRUE(in->read_line(line, 255, &len));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), len), "b");
  // Exactly as long as the limit: the LF is consumed in the same call, not left behind as an empty
  // line.
  ASSERT_TRUE(in->read_line(line, 255, &len));
  EXPECT_EQ(len, 255u);
  EXPECT_FALSE(in->read_line(line, 255, &len)) << "a 255-byte line is never followed by an empty one";
  EXPECT_TRUE(in->eof());
  std::remove(path.c_str());
}

TEST(Reader, LastLineWithoutLineEnd) {
  const std::string path = temp_file("x\ny");
  auto in = platform::Reader::open(path, platform::Mode::kText);
  unsigned char line[256];
  std::size_t len = 0;
  bool lf = true;
  ASSERT_TRUE(in->read_line(line, 255, &len, &lf));
  ASSERT_TRUE(in->read_line(line, 255, &len, &lf));
  // With no LF in the buffer, read_line() takes its slow path, which resets the flag first and
  // still returns true because a byte was read.
  EXPECT_FALSE(lf);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), len), "y");
  EXPECT_FALSE(in->read_line(line, 255, &len));
  std::remove(path.c_str());
}

TEST(Reader, GetPieceActsLikeFgets) {
  const std::string path = temp_file("\x82\xA9KA\r\nabcdefghijkl\n");
  auto in = platform::Reader::open(path, platform::Mode::kText);
  unsigned char piece[10];
  EXPECT_EQ(in->get_piece(piece, 10), 5u);  // the CR before the LF is dropped
  EXPECT_EQ(std::string(reinterpret_cast<char*>(piece), 5), "\x82\xA9KA\n");
  // A limit of 10 allows 9 bytes, a to i; the next call gets jkl and the LF. No terminating NUL is
  // stored, so the returned count is the length.
  EXPECT_EQ(in->get_piece(piece, 10), 9u);
  EXPECT_EQ(in->get_piece(piece, 10), 4u);
  EXPECT_EQ(in->get_piece(piece, 10), 0u);
  std::remove(path.c_str());
}

// A read-only open of a directory succeeds on POSIX systems, so the refusal comes from the fstat
// check in Reader::open().
TEST(Reader, DirectoryCannotBeOpened) {
  EXPECT_FALSE(platform::Reader::open("/tmp", platform::Mode::kText).has_value());
  EXPECT_FALSE(platform::Reader::open("/nonexistent/x", platform::Mode::kText).has_value());
}

TEST(Writer, TextModeWritesCrLf) {
  const std::string path = temp_file("");
  {
    auto out = platform::Writer::create(path, platform::Mode::kText);
    out->write(std::string_view("a\nb\r\n"));
    EXPECT_TRUE(out->close());
  }
  std::ifstream f(path, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The writer puts a CR before an LF without looking at what precedes it, so an existing CR LF
  // becomes CR CR LF.
  EXPECT_EQ(got, "a\r\nb\r\r\n");
  std::remove(path.c_str());
}

TEST(Writer, FullDiskIsReported) {
  auto out = platform::Writer::create("/dev/full", platform::Mode::kText);
  ASSERT_TRUE(out.has_value());
  out->write(std::string_view("x\n"));
  // write() merely fills the buffer here; the device refuses the bytes when close() flushes them.
  EXPECT_FALSE(out->close());
  EXPECT_TRUE(out->error());
}

TEST(ConsoleName, MatchesAnyCase) {
  for (const char* yes : {"con", "CON", "Con:", "CON:"}) EXPECT_TRUE(platform::is_console_name(yes)) << yes;
  for (const char* no : {"con.txt", "co", "", "CON::", "acon"}) EXPECT_FALSE(platform::is_console_name(no)) << no;
}

}  // namespace

// The same file is the same inode, whatever name or descriptor reaches it; pipes and devices
// are never "the same file", even when both sides are one and the same pipe or device.
TEST(SameFile, OnlyOneRegularFileCounts) {
  const std::string path = temp_file("records");
  const std::string other = temp_file("other");
  const std::string link = path + ".link";
  // stat follows the link, so it yields the inode of the target.
  std::filesystem::create_symlink(path, link);
  auto in = platform::Reader::open(path, platform::Mode::kText);
  ASSERT_TRUE(in.has_value());
  EXPECT_TRUE(platform::is_same_file(*in, path));
  EXPECT_TRUE(platform::is_same_file(*in, link));
  EXPECT_FALSE(platform::is_same_file(*in, other));
  EXPECT_FALSE(platform::is_same_file(*in, path + ".missing"));
  {
    // A fresh name, so create() makes a separate file and does not truncate the one being read.
    auto out = platform::Writer::create(link + ".new", platform::Mode::kBinary);
    ASSERT_TRUE(out.has_value());
    EXPECT_FALSE(platform::is_same_file(*in, *out));
  }
  auto null_in = platform::Reader::open("/dev/null", platform::Mode::kText);
  ASSERT_TRUE(null_in.has_value());
  // Device and inode match here; the regular-file test is what makes the answer false.
  EXPECT_FALSE(platform::is_same_file(*null_in, "/dev/null"));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Both wrappers own their descriptors, so the pipe ends are closed when the test returns.
  platform::Reader pipe_in(fds[0], platform::Mode::kText, true);
  platform::Writer pipe_out(fds[1], platform::Mode::kBinary, true);
  EXPECT_FALSE(platform::is_same_file(pipe_in, pipe_out));
  EXPECT_FALSE(platform::is_same_file(pipe_in, "/proc/self/fd/" + std::to_string(fds[1])));
  // Removing the link deletes the link itself, so it works even though its target is already gone.
  for (const std::string& p : {path, other, link, link + ".new"}) std::remove(p.c_str());
}
