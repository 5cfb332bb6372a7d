// Child processes joined by pipes, on POSIX.
#include "platform/child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/interrupt.h"

extern char** environ;

namespace platform {

std::optional<int> start_program(const std::string& path, const std::vector<std::string>& argv,
                                 ChildStreams streams, const std::vector<std::string>& extra_env) {
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);

  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    const std::size_t name_len =
        eq == nullptr ? std::strlen(*e) : static_cast<std::size_t>(eq - *e);
    bool replaced = false;
    for (const std::string& x : extra_env) {
      replaced = replaced || (x.size() > name_len && x[name_len] == '=' &&
                              x.compare(0, name_len, *e, name_len) == 0);
    }
    if (!replaced) {
      env.push_back(*e);
    }
  }
  for (const std::string& x : extra_env) {
    env.push_back(const_cast<char*>(x.c_str()));
  }
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int wanted[3] = {streams.in, streams.out, streams.err};
  for (int target = 0; target < 3; ++target) {
    if (wanted[target] != target) {
      posix_spawn_file_actions_adddup2(&actions, wanted[target], target);
    }
  }
  // A child starts with the default broken-pipe action even when this program ignores it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The termination signals stay blocked here until the child is on the list they are
  // forwarded to, so that none is lost in between; the child itself takes them at once.
  const TerminationSignalsBlocked blocked;
  sigset_t child_mask = blocked.previous();
  sigdelset(&child_mask, SIGINT);
  sigdelset(&child_mask, SIGTERM);
  sigdelset(&child_mask, SIGHUP);
  posix_spawnattr_setsigmask(&attr, &child_mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return std::nullopt;
  }
  note_child(static_cast<int>(pid));
  return static_cast<int>(pid);
}

ChildEnd wait_child(int pid) {
  // The child is taken off the forwarding list while it is still a zombie, so that its
  // process id cannot have gone to another process when a late signal is passed on.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  int status = 0;
  {
    const TerminationSignalsBlocked blocked;
    forget_child(pid);
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        return {1, 0};
      }
    }
  }
  if (WIFEXITED(status)) {
    return {WEXITSTATUS(status), 0};
  }
  if (WIFSIGNALED(status)) {
    return {128 + WTERMSIG(status), WTERMSIG(status)};
  }
  return {1, 0};
}

int wait_program(int pid) { return wait_child(pid).status; }

std::optional<Pipe> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  return Pipe{fds[0], fds[1]};
}

int anonymous_file() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    return fd;
  }
  std::string name = dir + "/qorXXXXXX";  // a file system without O_TMPFILE
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) {
    ::unlink(name.c_str());
  }
  return named;
}

void close_fd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

bool write_all(int fd, const void* bytes, std::size_t size) {
  const char* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR && termination_signal() == 0) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::int64_t> regular_file_size(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(st.st_size);
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
