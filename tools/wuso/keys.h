// WUSO's keyboard and clock on a real terminal.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/terminal.h"
#include "tools/wuso/wuso.h"

namespace wuso {

// Turns the bytes of a terminal into keys. F10 comes as the escape sequence ESC [ 2 1 ~
// (with a modifier: ESC [ 2 1 ; n ~); other escape sequences (arrows, other function keys)
// are no keys of the test and vanish. ESC before any other byte (Alt) is dropped.
class KeyDecoder {
 public:
  std::optional<Key> feed(unsigned char b);
  // Nothing more came soon after an ESC: it was the Escape key by itself.
  std::optional<Key> timeout();
  bool pending() const { return state_ != State::kPlain; }

 private:
  enum class State { kPlain, kEscape, kCsi, kSs3 };
  State state_ = State::kPlain;
  std::string csi_;  // parameter and intermediate bytes of the sequence so far
};

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(platform::RawKeyboard& raw) : raw_(raw) {}
  std::optional<Key> next(int wait_ms) override;

 private:
  platform::RawKeyboard& raw_;
  KeyDecoder decoder_;
  std::array<unsigned char, 256> buf_{};
  std::size_t pos_ = 0, len_ = 0;
  bool ended_ = false;
};

class SteadyClock : public Clock {
 public:
  std::int64_t now_ms() override;
};

}  // namespace wuso
