// WUSO: the romaji typing test, its rows kept apart from the clock and the keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io.h"

namespace wuso {

inline constexpr std::string_view kVowels = "AIUEO";
inline constexpr std::string_view kLowerVowels = "aiueo";
inline constexpr std::string_view kConsonants = "KSTNHMYRWGZDBP";
inline constexpr int kRows = 14;
inline constexpr std::int64_t kRowMillis = 30000;

// The typing state: groups counted per row by the key step and the blank rule.
class Typing {
 public:
  void start_row(int row);  // rows 1 to 14; the consonant flag carries over from the last row
  void key(unsigned char k);
  int end_row();  // the blank rule once more; gives the row's count

 private:
  void blank();
  unsigned char consonant_ = 'K';
  int v_ = 1;  // the vowel expected next, 1 to 6
  int g_ = 1;  // progress of the group; 6 when all five syllables came in order
  bool consonant_seen_ = false;
  int count_ = 0;
};

// Elapsed time, in milliseconds from any fixed point; never goes back.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t now_ms() = 0;
};

struct Key {
  enum class Kind { kByte, kF10, kEnd };  // kEnd: no key can come any more
  Kind kind = Kind::kByte;
  unsigned char byte = 0;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key, waiting at most `wait_ms` for it; none when none came.
  virtual std::optional<Key> next(int wait_ms) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual void show(std::string_view sjis_text) = 0;
};

// The row's syllables as one word: "SASISUSESO" for row 2.
std::string syllables(int row);
// The WUSO.OUT line of a row, without its line end: "SA-行 = 12 回".
std::string file_line(int row, int count);

enum class Ending { kAllRows, kStopped, kWriteFailed };

// Rows 1 to 14: each finished row goes to the screen and, flushed at once, to `out`.
// F10 (or the end of the keyboard input) stops at once; the row under way gets no line.
Ending run_rows(Clock& clock, Keyboard& keyboard, Screen& screen, platform::Writer& out);

// The whole program on the terminal of standard input and output.
int run();

}  // namespace wuso
