// Dictionary access: the in-memory fetch against a real seek-and-read, the index loaders.
#include "formats/kan_dictionary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io.h"

namespace reading {
namespace {

namespace fs = std::filesystem;

// Checks the dictionary's in-memory fetch, the index it builds and the kan.idx loader. The fetch
// and loader tests put real files in a TempDir, which removes its directory when the test ends;
// the others work on tables held in strings. Fetched lines are compared with what a
// platform::Reader gives for the same bytes, and the built index with bytes written out by hand.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/reading-test-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path write(const std::string& name, const std::string& bytes) const {
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned. Writing a name again replaces the file.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return path_ / name;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The fetch reads from memory what seeking the file in text mode and reading one line of at
// most 255 bytes (fgets into 256 bytes) gives, at every offset.
TEST(Dictionary, FetchFromMemoryMatchesSeekingTheFile) {
  const std::string long_line(300, 'x');
  // The long cases sit around the 255-byte limit: 254 bytes and CR LF still fit their line feed as
  // byte 255, while 255 bytes fill the buffer and leave the line end for the next fetch.
  const std::string cases[] = {
      "a\r\nbc\r\n",       "lone\rcr\n",     "\r\r\n\n",        "end with cr\r",
      "ab\x1A" "cd\r\n",   long_line + "\r\nz\n", std::string(255, 'y') + "\nq",
      std::string(254, 'w') + "\r\nq",     std::string(255, 'v') + "\r\n", "",
  };
  TempDir dir;
  for (const std::string& stored : cases) {
    SCOPED_TRACE(stored.substr(0, 20));
    const fs::path file = dir.write("kan.tbl", stored);
    auto reader = platform::Reader::open(file, platform::Mode::kText);
    ASSERT_TRUE(reader);
    // Runs from before the first byte to past the last, so a fetch also starts on the LF of a CR
    // LF and right after a Ctrl-Z.
    for (std::int64_t at = -1; at <= static_cast<std::int64_t>(stored.size()) + 1; ++at) {
      SCOPED_TRACE(at);
      std::array<unsigned char, kDictLineKept + 1> kept{};
      const auto line = read_stored_line(stored, at, kept, false);
      unsigned char expected[256];
      std::size_t n = 0;
      if (at >= 0 && reader->seek(at)) {
        n = reader->get_piece(expected, sizeof expected);
      }
      ASSERT_EQ(line.has_value(), n > 0);
      if (line) {
        EXPECT_EQ(std::string(kept.begin(), kept.begin() + line->length),
                  std::string(expected, expected + n));
      }
    }
  }
}

TEST(Dictionary, BuiltIndexHoldsTrueOffsetsOfEveryLine) {
  // 亜 at 0 (CR LF stored), 唖 after a line longer than 255 bytes, which stays one line; a
  // Ctrl-Z ends the table.
  const std::string first = "\x82\x50\x88\x9F" "ONE     \r\n";
  const std::string second = "\x82\x50\x88\xA0" + std::string(300, 'x') + "\r\n";
  const std::string third = "\x82\x50\x88\xA1" "THREE   \n";
  Dictionary dict(first + second + third + "\x1A" "\x82\x50\x88\xA2" "GONE    \n");
  dict.inx_build();
  ASSERT_EQ(dict.count(), 3u);
  // The first line takes 14 stored bytes and the second 306, so the third starts at 320, stored as
  // 40 01 00 00 in hexadecimal.
  const std::vector<unsigned char> expected = {
      0x9F, 0x88, 0, 0, 0, 0,  // 亜 stored second byte first
      0xA0, 0x88, static_cast<unsigned char>(first.size()), 0, 0, 0,
      0xA1, 0x88, static_cast<unsigned char>((first.size() + second.size()) & 0xFF),
      static_cast<unsigned char>((first.size() + second.size()) >> 8), 0, 0};
  EXPECT_EQ(dict.index(), expected);
  const unsigned char kanji[] = "\x88\xA1";
  const unsigned char* line = dict.k_read(kanji);
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(line), third.c_str());
  const unsigned char beyond[] = "\x88\xA2";
  EXPECT_EQ(dict.k_read(beyond), nullptr);
}

TEST(Dictionary, FetchPastTheEndGivesNone) {
  Dictionary dict("\x82\x50\x88\x9F" "ONE     \n");
  // The table is 13 bytes long, so offset 100 lies past its end; the four FF bytes read as -1.
  dict.set_index({0x9F, 0x88, 100, 0, 0, 0, 0xA0, 0x88, 0xFF, 0xFF, 0xFF, 0xFF});
  const unsigned char a[] = "\x88\x9F", b[] = "\x88\xA0";
  EXPECT_EQ(dict.k_read(a), nullptr);
  EXPECT_EQ(dict.k_read(b), nullptr);  // a negative offset
}

TEST(Dictionary, InxInitReadsTheSizeWordAndTheEntries) {
  struct Case {
    const char* name;
    std::string idx;
    IndexLoad load;
    std::size_t count;
  };
  const std::string three(20, '\x01');
  // The explicit lengths keep the NUL bytes in the strings. FA FF is the word 0xFFFA, which is -6
  // as a signed 16-bit value.
  const Case cases[] = {
      {"size 0", std::string("\0\0", 2), IndexLoad::kOk, 0},
      {"size 20: three entries, two bytes ignored", std::string("\x14\0", 2).append(three),
       IndexLoad::kOk, 3},
      {"shorter than its size word", std::string("\x14\0" "abc", 5), IndexLoad::kCantRead,
       0},
      {"one byte", "\x06", IndexLoad::kCantRead, 0},
      {"negative size word", "\xFA\xFF", IndexLoad::kCantRead, 0},
  };
  TempDir dir;
  setenv("TBL", dir.path().c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("kan.idx", c.idx);
    Dictionary dict;
    EXPECT_EQ(inx_init(dict, "TBL"), c.load);
    // The loader calls set_index only after the last byte is read, so a failed load leaves the new
    // dictionary at 0.
    EXPECT_EQ(dict.count(), c.count);
  }
  unsetenv("TBL");
}

}  // namespace
}  // namespace reading
