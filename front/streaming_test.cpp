// qor on a pipe answers each line as soon as it is read, before the input ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Reads from `fd` until `want` bytes came or 20 seconds passed without any.
std::string read_some(int fd, std::size_t want) {
  std::string got;
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(Qor, AnswersEachLineOfAPipeBeforeTheNext) {
  int to_qor[2], from_qor[2];
  ASSERT_EQ(pipe(to_qor), 0);
  ASSERT_EQ(pipe(from_qor), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(to_qor[0], 0);
    dup2(from_qor[1], 1);
    close(to_qor[1]);
    close(from_qor[0]);
    // Lines without kanji: their kana form does not depend on the dictionary built.
    execl(QOR_BIN_DIR "/qor", "qor", "--no-words", "-f", "kana", "-j", "4", nullptr);
    _exit(127);
  }
  close(to_qor[0]);
  close(from_qor[1]);
  for (const auto& [line, answer] : {std::pair{"abc\n", "abc\n"}, std::pair{"あいう\r\n", "あいう\n"}}) {
    ASSERT_EQ(write(to_qor[1], line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
    EXPECT_EQ(read_some(from_qor[0], std::strlen(answer)), answer);
  }
  close(to_qor[1]);
  EXPECT_EQ(read_some(from_qor[0], 1), "");
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(from_qor[0]);
}

}  // namespace
