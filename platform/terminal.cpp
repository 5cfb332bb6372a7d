// Raw terminal mode through termios, restored on every way out.
#include "platform/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace platform {
namespace {

// The signal handler must find the mode to restore without any object: this is the one
// piece of terminal state that lives outside RawKeyboard.
struct SavedMode {
  int fd = -1;
  struct termios mode {};
  volatile std::sig_atomic_t active = 0;
};
SavedMode g_saved;

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kEndingSignals)];

extern "C" void restore_and_die(int sig) {
  if (g_saved.active != 0) {
    tcsetattr(g_saved.fd, TCSANOW, &g_saved.mode);
    g_saved.active = 0;
  }
  // End the way the signal would have ended us, so the parent sees it.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

RawKeyboard::RawKeyboard(int fd) : fd_(fd) {
  struct termios mode {};
  if (isatty(fd) != 1 || tcgetattr(fd, &mode) != 0) {
    return;
  }
  g_saved.fd = fd;
  g_saved.mode = mode;
  struct sigaction action {};
  action.sa_handler = restore_and_die;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &action, &g_previous[i]);
  }
  g_saved.active = 1;

  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;  // a stopped program would leave the terminal raw
  if (tcsetattr(fd, TCSANOW, &mode) != 0) {
    g_saved.active = 0;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    }
    return;
  }
  raw_ = true;
}

RawKeyboard::~RawKeyboard() {
  if (!raw_) {
    return;
  }
  // Typed-ahead keys belong to the test, not to the shell that gets the terminal back.
  tcsetattr(fd_, TCSAFLUSH, &g_saved.mode);
  g_saved.active = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  }
}

long RawKeyboard::read(unsigned char* buf, std::size_t size, int timeout_ms) {
  if (ended_) {
    poll(nullptr, 0, timeout_ms);
    return -1;
  }
  struct pollfd p {
    fd_, POLLIN, 0
  };
  const int ready = poll(&p, 1, timeout_ms);
  if (ready < 0) {
    return errno == EINTR ? 0 : (ended_ = true, -1);
  }
  if (ready == 0) {
    return 0;
  }
  const ssize_t n = ::read(fd_, buf, size);
  if (n > 0) {
    return n;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
    return 0;
  }
  ended_ = true;
  return -1;
}

}  // namespace platform
