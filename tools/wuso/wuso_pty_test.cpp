// WUSO run for real on a pseudo-terminal: the prompt, a typed group, F10, and the
// terminal's mode afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// " を入力しなさい。\n" as WUSO shows it under LC_ALL=C (Shift-JIS as it is), after the
// row's syllables, and the tty's CR LF for it.
const std::string kRowPrompt =
    " \x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xB3\x82\xA2\x81\x42\r\n";

class WusoOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wuso-pty-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      setenv("LC_ALL", "C", 1);
      execl(QOR_BIN_DIR "/WUSO", "WUSO", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void TearDown() override {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Reads the screen until `text` has appeared; false after 20 seconds without it.
  bool wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (screen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return screen_.find(text) != std::string::npos;
      screen_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  void drain() {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) return;
    char buf[512];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
  }

  // Waits until the program has put the terminal into raw mode.
  bool wait_for_raw() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      termios now{};
      if (tcgetattr(slave_, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      usleep(10000);
    }
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  int wait_exit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      drain();  // the program must never block on a full terminal
    }
    reaped_ = true;
    return status;
  }

  void expect_mode_restored() {
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before_.c_cc[VTIME]);
    EXPECT_EQ(after.c_cc[VSUSP], before_.c_cc[VSUSP]);
  }

  fs::path dir_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios before_{};
  std::string screen_;
};

TEST_F(WusoOnTerminal, GroupThenF10) {
  ASSERT_TRUE(wait_for("? ")) << screen_;
  ASSERT_TRUE(wait_for_raw());
  type("\r");
  ASSERT_TRUE(wait_for("KAKIKUKEKO" + kRowPrompt)) << screen_;
  type("KAKIKUKEKO ");
  // The keys come back only through the program's own echo, not the terminal's.
  ASSERT_TRUE(wait_for(kRowPrompt + "KAKIKUKEKO ")) << screen_;
  type("\x1B[21~");
  const int status = wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // F10 in row 1: the file exists, and the unfinished row has no line in it.
  ASSERT_TRUE(fs::exists(dir_ / "WUSO.OUT"));
  EXPECT_EQ(fs::file_size(dir_ / "WUSO.OUT"), 0u);
  expect_mode_restored();
}

TEST_F(WusoOnTerminal, SignalRestoresTheTerminal) {
  ASSERT_TRUE(wait_for("? ")) << screen_;
  ASSERT_TRUE(wait_for_raw());
  type("\r");
  ASSERT_TRUE(wait_for("KAKIKUKEKO" + kRowPrompt)) << screen_;
  kill(pid_, SIGTERM);
  const int status = wait_exit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  expect_mode_restored();
}

}  // namespace
