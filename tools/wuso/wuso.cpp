// WUSO: the key step, the blank rule and the fourteen rows.
#include "tools/wuso/wuso.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/console.h"
#include "platform/terminal.h"
#include "tools/wuso/keys.h"
#include "tools/wuso/messages.h"

namespace wuso {
namespace {

// How long the keyboard is waited on before the clock is looked at again.
constexpr int kPollMillis = 50;

bool shows(unsigned char k) { return k >= 0x20 && k <= 0x7E; }

class ConsoleScreen : public Screen {
 public:
  ConsoleScreen() : console_(STDOUT_FILENO) {}
  void show(std::string_view text) override { console_.write(text); }

 private:
  platform::Console console_;
};

}  // namespace

void Typing::start_row(int row) {
  consonant_ = static_cast<unsigned char>(kConsonants[static_cast<std::size_t>(row - 1)]);
  count_ = 0;
}

void Typing::blank() {
  if (g_ == 6) ++count_;
  g_ = 1;
  v_ = 1;
}

void Typing::key(unsigned char k) {
  if (k == ' ') {
    blank();
    return;
  }
  if (k == consonant_) {  // upper case only
    consonant_seen_ = true;
    return;
  }
  if (!consonant_seen_) return;
  consonant_seen_ = false;
  if (v_ <= 5) {
    const auto at = static_cast<std::size_t>(v_ - 1);
    if (k == kVowels[at] || k == kLowerVowels[at]) {
      ++g_;
      ++v_;
    }
  }
  // A wrong key spoils the group: g cannot reach 6 before the next blank.
}

int Typing::end_row() {
  blank();  // a group finished without its blank still counts
  return count_;
}

std::string syllables(int row) {
  std::string s;
  for (const char vowel : kVowels) {
    s += kConsonants[static_cast<std::size_t>(row - 1)];
    s += vowel;
  }
  return s;
}

std::string file_line(int row, int count) {
  // The count's text with its sign blank, cut to its last two bytes: 100 shows as 00.
  const std::string text = "   " + std::to_string(count);
  std::string line(1, kConsonants[static_cast<std::size_t>(row - 1)]);
  line.append(kFileRow);
  line.append(text, text.size() - 2, 2);
  line.append(kFileTimes.substr(0, kFileTimes.size() - 1));  // the line end is the writer's
  return line;
}

Ending run_rows(Clock& clock, Keyboard& keyboard, Screen& screen, platform::Writer& out) {
  Typing typing;
  std::optional<Key> held;  // a key that came as the time ran out: the next row's first
  for (int row = 1; row <= kRows; ++row) {
    typing.start_row(row);
    const std::int64_t start = clock.now_ms();
    screen.show(syllables(row) + std::string(kRowPrompt));
    for (;;) {
      const std::int64_t elapsed = clock.now_ms() - start;
      if (elapsed >= kRowMillis) break;
      auto key = std::exchange(held, std::nullopt);
      if (!key) {
        key = keyboard.next(
            static_cast<int>(std::min<std::int64_t>(kPollMillis, kRowMillis - elapsed)));
      }
      if (!key) continue;
      if (key->kind != Key::Kind::kByte) {
        screen.show("\n");
        return Ending::kStopped;
      }
      if (clock.now_ms() - start >= kRowMillis) {
        held = key;  // the row had ended before this key was taken
        break;
      }
      if (shows(key->byte)) {
        screen.show(std::string_view(reinterpret_cast<const char*>(&key->byte), 1));
      }
      typing.key(key->byte);
    }
    const int count = typing.end_row();
    std::string result = "\n";
    result.append(kCountLabel).append(" ").append(std::to_string(count)).append(" \n");
    screen.show(result);
    out.write(file_line(row, count));
    out.put('\n');
    // Each row is on disk as soon as it ends, whatever way the test ends later.
    if (!out.flush()) return Ending::kWriteFailed;
  }
  return Ending::kAllRows;
}

int run() {
  ConsoleScreen screen;
  screen.show(kTitle);
  screen.show(kInstruction);
  screen.show(kPrompt);
  platform::RawKeyboard raw(STDIN_FILENO);
  TerminalKeyboard keyboard(raw);
  SteadyClock clock;
  // Return starts the test; whatever else is typed is ignored. F10 ends it here already.
  for (;;) {
    const auto key = keyboard.next(kPollMillis);
    if (!key) continue;
    if (key->kind != Key::Kind::kByte) {
      screen.show("\n");
      return kExitOk;
    }
    if (key->byte == '\n' || key->byte == '\r') break;
    if (shows(key->byte))
      screen.show(std::string_view(reinterpret_cast<const char*>(&key->byte), 1));
  }
  screen.show("\n");

  auto out = platform::Writer::create(std::string(kOutputName), platform::Mode::kText);
  if (!out) {
    platform::write_stderr(cannot_create(std::strerror(errno)));
    return kExitFailed;
  }
  const Ending ending = run_rows(clock, keyboard, screen, *out);
  if (!out->close() || ending == Ending::kWriteFailed) {
    platform::write_stderr(kWriteError);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace wuso
