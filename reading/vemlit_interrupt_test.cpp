// Ctrl-C sent to a vemlit that reads from a pipe: message, end sequence, earlier records kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(VemlitInterrupt, EndsWithTheMessageAndKeepsWhatWasWritten) {
  char tmpl[] = "/tmp/vemlit-interrupt-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  std::ofstream(dir / "kan.tbl", std::ios::binary) << "\x82\x50\x88\x9F" "A1      \r\n";
  std::ofstream(dir / "kan.idx", std::ios::binary) << std::string("\x06\x00\x9F\x88\x00\x00\x00\x00", 8);

  int in_pipe[2], err_pipe[2];
  ASSERT_EQ(pipe(in_pipe), 0);
  ASSERT_EQ(pipe(err_pipe), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(in_pipe[0], 0);
    dup2(err_pipe[1], 2);
    close(in_pipe[1]);
    close(err_pipe[0]);
    const std::string program = std::string(QOR_BIN_DIR) + "/vemlit";
    execl(program.c_str(), "vemlit", "con", "out.rec", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in_pipe[0]);
  close(err_pipe[1]);

  std::string lines;
  for (int i = 0; i < 10; ++i) lines += "\x88\x9F\r\n";  // 亜
  ASSERT_EQ(write(in_pipe[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  // The tenth line feed shows the counter: every line before it has been taken.
  std::string err;
  char buf[256];
  while (err.find("Line 000010\r") == std::string::npos) {
    const ssize_t n = read(err_pipe[0], buf, sizeof buf);
    ASSERT_GT(n, 0) << err;
    err.append(buf, static_cast<std::size_t>(n));
  }
  // A key press that lands just before vemlit blocks in its next read only sets the flag;
  // the next press then cuts that read short, as at the keyboard.
  int status = 0;
  for (;;) {
    kill(pid, SIGINT);
    usleep(50 * 1000);
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  for (ssize_t n; (n = read(err_pipe[0], buf, sizeof buf)) > 0;) {
    err.append(buf, static_cast<std::size_t>(n));
  }
  close(in_pipe[1]);
  close(err_pipe[0]);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "Line 000010\rVemlit:Terminated by user\n");
  std::string records;
  for (int i = 0; i < 10; ++i) records += "\x88\x9FLA1         \r\n";
  EXPECT_EQ(slurp(dir / "out.rec"), records);
  fs::remove_all(dir);
}

}  // namespace
