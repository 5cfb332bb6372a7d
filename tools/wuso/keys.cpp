// Keys from terminal bytes; the monotonic clock.
#include "tools/wuso/keys.h"

#include <algorithm>
#include <chrono>

namespace wuso {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr int kEscapeWaitMillis = 50;  // the rest of a sequence follows at once
constexpr std::size_t kLongestSequence = 16;

}  // namespace

std::optional<Key> KeyDecoder::feed(unsigned char b) {
  switch (state_) {
    case State::kPlain:
      if (b == kEsc) {
        state_ = State::kEscape;
        return std::nullopt;
      }
      return Key{Key::Kind::kByte, b};
    case State::kEscape:
      if (b == '[') {
        state_ = State::kCsi;
        csi_.clear();
        return std::nullopt;
      }
      if (b == 'O') {
        state_ = State::kSs3;
        return std::nullopt;
      }
      state_ = State::kPlain;
      return feed(b);  // Alt and a key: the key
    case State::kSs3:
      state_ = State::kPlain;  // F1-F4 and the keypad
      return std::nullopt;
    case State::kCsi:
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::kPlain;
        if (b == '~' && (csi_ == "21" || csi_.starts_with("21;"))) return Key{Key::Kind::kF10, 0};
        return std::nullopt;
      }
      if (b < 0x20 || b > 0x3F || csi_.size() >= kLongestSequence) {
        state_ = State::kPlain;  // no sequence after all: drop it
        return std::nullopt;
      }
      csi_ += static_cast<char>(b);
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::timeout() {
  const bool lone_escape = state_ == State::kEscape;
  state_ = State::kPlain;
  if (lone_escape) return Key{Key::Kind::kByte, kEsc};
  return std::nullopt;
}

std::optional<Key> TerminalKeyboard::next(int wait_ms) {
  for (;;) {
    while (pos_ < len_) {
      if (const auto key = decoder_.feed(buf_[pos_++])) return key;
    }
    if (ended_) {
      if (const auto key = decoder_.timeout()) return key;
      return Key{Key::Kind::kEnd, 0};
    }
    const bool pending = decoder_.pending();
    const long n = raw_.read(buf_.data(), buf_.size(),
                             pending ? std::min(wait_ms, kEscapeWaitMillis) : wait_ms);
    if (n < 0) {
      ended_ = true;
      continue;
    }
    if (n == 0) {
      if (pending) return decoder_.timeout();
      return std::nullopt;
    }
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
  }
}

std::int64_t SteadyClock::now_ms() {
  // Monotonic: a row across midnight or a change of the system time ends on time.
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace wuso
