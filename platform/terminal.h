// Raw keyboard input from a terminal: no line editing, no echo, reads that do not wait.
#pragma once

#include <cstddef>

namespace platform {

// While it lives, the terminal on `fd` delivers every key at once and shows nothing by
// itself; its previous mode comes back when the object goes, and also when one of the
// signals that end a program (SIGINT, SIGQUIT, SIGTERM, SIGHUP) arrives first. Ctrl-C still
// interrupts; the suspend key is only a key. When `fd` is no terminal (a pipe, a file), the
// bytes are read as they come and nothing is changed. One RawKeyboard at a time.
class RawKeyboard {
 public:
  explicit RawKeyboard(int fd);
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;
  ~RawKeyboard();

  // Waits at most `timeout_ms` for input, then reads what is waiting. Returns the number
  // of bytes read, 0 when nothing came in time, -1 at the end of the input or on an error
  // (after which every call just waits out its timeout and returns -1).
  long read(unsigned char* buf, std::size_t size, int timeout_ms);

  bool is_terminal() const { return raw_; }

 private:
  int fd_;
  bool raw_ = false;
  bool ended_ = false;
};

}  // namespace platform
