// WUSO's rows with a scripted clock and scripted keys, and its key decoder.
#include "tools/wuso/wuso.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/wuso/keys.h"

namespace wuso {
namespace {

// Scores typed syllable groups, plays whole sessions of rows through run_rows, and decodes
// terminal byte sequences, all without a real terminal or real waiting. The scripted keyboard and
// run_rows share one scripted clock, and a wait on the keyboard moves that clock, so thirty-second
// rows pass at once. Session joins the two with a recording screen and a temporary file: a test
// queues its events in time order, calls run, then compares the file, the screen text and the
// clock.
int count_row(int row, std::string_view keys) {
  Typing t;
  t.start_row(row);
  for (const char k : keys) t.key(static_cast<unsigned char>(k));
  // The blank rule runs again here, so a group already closed by its blank must not count twice:
  // "SASISUSESO " expects 1, and so does the same text without the blank.
  return t.end_row();
}

TEST(Typing, KeyStepAndBlankRule) {
  struct Case {
    const char* name;
    int row;
    const char* keys;
    int count;
  };
  // A spoiled group stays spoiled up to its blank: in "SASESUSESO SASISUSESO " the E after SA
  // costs the first group, and only the second one counts. A name and a count are given per case,
  // so a new rule needs just one more line here.
  const Case cases[] = {
      {"a correct group", 2, "SASISUSESO ", 1},
      {"two groups", 2, "SASISUSESO SASISUSESO ", 2},
      {"a wrong vowel spoils the group", 2, "SASESUSESO ", 0},
      {"the next group starts afresh", 2, "SASESUSESO SASISUSESO ", 1},
      {"lower-case vowels count", 2, "SaSiSuSeSo ", 1},
      {"lower-case consonants do not", 2, "sasisuseso ", 0},
      {"finished without its blank at the end of the row", 2, "SASISUSESO", 1},
      {"nothing typed", 2, "", 0},
      {"syllables after the fifth change nothing", 2, "SASISUSESOSASI ", 1},
      {"a repeated consonant just sets the flag again", 2, "SSASISUSSESO ", 1},
      {"a key without its consonant is ignored", 2, "SAxSIqSUSESO ", 1},
      {"a blank in the middle starts over", 2, "SASI SUSESO ", 0},
      {"another row's consonant is no consonant", 2, "KASISUSESO ", 0},
      {"every row asks for all five vowels", 8, "RARIRURERO ", 1},
      {"W asks for WI, WU and WE too", 9, "WAWIWUWEWO ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(count_row(c.row, c.keys), c.count);
  }
}

TEST(Typing, ConsonantFlagCarriesIntoTheNextRow) {
  // Both rows must go through the same object. count_row makes a new one for each call and would
  // lose the flag under test.
  Typing t;
  t.start_row(1);
  for (const char k : std::string_view("KAKIKUKEKO K")) t.key(static_cast<unsigned char>(k));
  EXPECT_EQ(t.end_row(), 1);
  t.start_row(2);
  // The K typed last in row 1 is still the consonant before this first A.
  for (const char k : std::string_view("ASISUSESO ")) t.key(static_cast<unsigned char>(k));
  EXPECT_EQ(t.end_row(), 1);
}

// In these Shift-JIS literals the s after \x8D is the byte 0x73 that completes 行. The hex escape
// stops before it because s is no hex digit. A count below ten is padded with a space to keep the
// two columns.
TEST(FileLine, CountInTwoBytes) {
  EXPECT_EQ(file_line(2, 12), "SA-\x8Ds = 12 \x89\xF1");  // SA-行 = 12 回
  EXPECT_EQ(file_line(1, 5), "KA-\x8Ds =  5 \x89\xF1");
  EXPECT_EQ(file_line(14, 0), "PA-\x8Ds =  0 \x89\xF1");
  EXPECT_EQ(file_line(3, 123), "TA-\x8Ds = 23 \x89\xF1");  // only the last two digits
  // Rows count from 1, so row 7 takes the consonant at index 6 of kConsonants, Y.
  EXPECT_EQ(syllables(7), "YAYIYUYEYO");
}

class ScriptedClock : public Clock {
 public:
  std::int64_t now_ms() override { return now; }
  // Public, because the scripted keyboard moves it and the tests read it. The start is not zero,
  // so code that took the clock to begin at zero would fail here.
  std::int64_t now = 1'000'000;
};

// Keys at given times; waiting moves the scripted clock on.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(ScriptedClock& clock) : clock_(clock) {}
  // Gives each character its own event, `step` milliseconds after the one before. Events are
  // appended without sorting and next looks only at the front one, so calls to type and press must
  // come in time order.
  void type(std::int64_t at, std::string_view keys, std::int64_t step = 100) {
    for (const char k : keys) {
      events_.push_back({at, Key{Key::Kind::kByte, static_cast<unsigned char>(k)}});
      at += step;
    }
  }
  void press(std::int64_t at, Key::Kind kind) { events_.push_back({at, Key{kind, 0}}); }
  // Delivers the front event if it falls within the wait, else lets the whole wait pass. With the
  // clock at 1,000,000 and a wait of 500, a key at 1,000,400 is returned with the clock at
  // 1,000,400; a key at 1,000,600 gives none and leaves the clock at 1,000,500.
  std::optional<Key> next(int wait_ms) override {
    // A wait of zero would not move the clock, so a caller looping on it would never reach the end
    // of its row.
    EXPECT_GT(wait_ms, 0);
    if (!events_.empty() && events_.front().at <= clock_.now + wait_ms) {
      // An event whose time has already passed is delivered now; the maximum keeps the clock from
      // going back, as Clock promises.
      clock_.now = std::max(clock_.now, events_.front().at);
      const Key k = events_.front().key;
      events_.pop_front();
      return k;
    }
    clock_.now += wait_ms;
    return std::nullopt;
  }

 private:
  struct Event {
    std::int64_t at;
    Key key;
  };
  ScriptedClock& clock_;
  std::deque<Event> events_;
};

class RecordingScreen : public Screen {
 public:
  void show(std::string_view text) override { shown.append(text); }
  std::string shown;
};

// Each test gets its own output file, created by mkstemp under a unique name and removed
// afterwards.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wuso-test-XXXXXX";
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = tmpl;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  Ending run() {
    auto out = platform::Writer::create(path_, platform::Mode::kText);
    EXPECT_TRUE(out.has_value());
    const Ending e = run_rows(clock_, keys_, screen_, *out);
    // Closing before file() reads the path makes sure that everything written has arrived, and
    // brings out an error that shows only at the close.
    EXPECT_TRUE(out->close());
    return e;
  }
  std::string file() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Rows follow each other without a gap, so row_start(15) is also the end of row 14: 1,000,000 +
  // 14 * 30,000 = 1,420,000.
  std::int64_t row_start(int row) const { return start_ + (row - 1) * kRowMillis; }

  ScriptedClock clock_;
  ScriptedKeyboard keys_{clock_};
  RecordingScreen screen_;
  std::string path_;
  // Members are initialized in the order they are declared, so this must stay below clock_. It is
  // a copy, which keeps row_start fixed while the clock moves on.
  const std::int64_t start_ = clock_.now;
};

TEST_F(Session, F10InRowThreeLeavesTwoLines) {
  keys_.type(row_start(1) + 1000, "KAKIKUKEKO KAKIKUKEKO ");
  keys_.press(row_start(3) + 5000, Key::Kind::kF10);
  EXPECT_EQ(run(), Ending::kStopped);
  EXPECT_EQ(file(), "KA-\x8Ds =  2 \x89\xF1\r\nSA-\x8Ds =  0 \x89\xF1\r\n");
  // Finished rows show their count, even a count of 0. Row 3 shows its prompt and a closing line
  // end only, matching the line it lacks in the file.
  EXPECT_EQ(screen_.shown,
            "KAKIKUKEKO \x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xB3\x82\xA2\x81\x42\n"
            "KAKIKUKEKO KAKIKUKEKO \n\x93\xFC\x97\xCD\x89\xF1\x90\x94\x81\x81 2 \n"
            "SASISUSESO \x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xB3\x82\xA2\x81\x42\n"
            "\n\x93\xFC\x97\xCD\x89\xF1\x90\x94\x81\x81 0 \n"
            "TATITUTETO \x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xB3\x82\xA2\x81\x42\n\n");
}

// At 90 ms a key, the ten keys of SASISUSESO fall from 29,000 to 29,810 ms of row 2, just inside
// it.
TEST_F(Session, AllFourteenRowsOfThirtySeconds) {
  // A group typed in the row's last moments, with no blank before the row ends, counts;
  // keys after the 30 seconds belong to the next row.
  keys_.type(row_start(2) + 29000, "SASISUSESO", 90);
  keys_.type(row_start(3) + 100, "\x01TATITUTETO ");  // a control key is a key but not shown
  EXPECT_EQ(run(), Ending::kAllRows);
  const std::string want =
      "KA-\x8Ds =  0 \x89\xF1\r\nSA-\x8Ds =  1 \x89\xF1\r\nTA-\x8Ds =  1 \x89\xF1\r\n"
      "NA-\x8Ds =  0 \x89\xF1\r\nHA-\x8Ds =  0 \x89\xF1\r\nMA-\x8Ds =  0 \x89\xF1\r\n"
      "YA-\x8Ds =  0 \x89\xF1\r\nRA-\x8Ds =  0 \x89\xF1\r\nWA-\x8Ds =  0 \x89\xF1\r\n"
      "GA-\x8Ds =  0 \x89\xF1\r\nZA-\x8Ds =  0 \x89\xF1\r\nDA-\x8Ds =  0 \x89\xF1\r\n"
      "BA-\x8Ds =  0 \x89\xF1\r\nPA-\x8Ds =  0 \x89\xF1\r\n";
  EXPECT_EQ(file(), want);
  // Standing exactly at the end of row 14 shows that no row ran short or long, whatever keys came
  // in it.
  EXPECT_EQ(clock_.now, row_start(15));
  EXPECT_EQ(screen_.shown.find('\x01'), std::string::npos);
}

// The scripted keyboard returns an event that falls exactly at the end of a wait, so the O can
// arrive with the clock already at 30,000 ms. It must then be kept for row 2, neither counted in
// row 1 nor dropped.
TEST_F(Session, KeyAtTheThirtiethSecondBelongsToTheNextRow) {
  keys_.type(row_start(1) + 25000, "KAKIKUKEK");
  // Too late for row 1; in row 2 the carried-over K makes it a wrong first vowel.
  keys_.type(row_start(2), "O");
  keys_.press(row_start(2) + 10, Key::Kind::kEnd);
  EXPECT_EQ(run(), Ending::kStopped);
  EXPECT_EQ(file(), "KA-\x8Ds =  0 \x89\xF1\r\n");
  EXPECT_NE(screen_.shown.find(
                "SASISUSESO \x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xB3\x82\xA2\x81\x42\nO\n"),
            std::string::npos);
}

TEST(RunRows, StopsAtTheFirstRowThatCannotBeWritten) {
  ScriptedClock clock;
  ScriptedKeyboard keys(clock);
  RecordingScreen screen;
  // On Linux /dev/full opens normally but refuses written data as if the disk were full, so the
  // failure comes from writing a row and not from create.
  auto out = platform::Writer::create("/dev/full", platform::Mode::kText);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(run_rows(clock, keys, screen, *out), Ending::kWriteFailed);
  EXPECT_EQ(clock.now, 1'000'000 + kRowMillis);  // right after row 1
}

TEST(KeyDecoder, F10AndOtherSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;  // byte keys, with '#' for F10
    // Escape alone could still begin a longer sequence, so the decoder holds it back until timeout
    // says that nothing followed.
    bool then_timeout;
  };
  const Case cases[] = {
      {"plain keys", "Ka ", "Ka ", false},
      {"F10", "\x1B[21~", "#", false},
      {"F10 with a modifier", "\x1B[21;2~", "#", false},
      {"F9 and arrows vanish", "\x1B[20~\x1B[A\x1B[1;5C", "", false},
      {"F1 as SS3 vanishes", "\x1BOPx", "x", false},
      {"Alt and a key gives the key", "\x1Bk", "k", false},
      {"lone Escape after a pause", "\x1B", "\x1B", true},
      {"keys around F10", "SA\x1B[21~SI", "SA#SI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    std::string got;
    // No key is a normal answer: the byte may be inside a sequence, or may end one that is
    // dropped.
    auto take = [&](std::optional<Key> k) {
      if (!k) return;
      got += k->kind == Key::Kind::kF10 ? '#' : static_cast<char>(k->byte);
    };
    for (const char b : c.bytes) take(d.feed(static_cast<unsigned char>(b)));
    if (c.then_timeout) take(d.timeout());
    EXPECT_EQ(got, c.keys);
    // A sequence left half read would swallow the start of the next key.
    EXPECT_FALSE(d.pending());
  }
}

}  // namespace
}  // namespace wuso
