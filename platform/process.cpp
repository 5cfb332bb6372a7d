// Environment, program search and spawning on POSIX.
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

extern char** environ;

namespace platform {

std::optional<std::string> get_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

std::string self_dir() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) {
    return ".";
  }
  std::string path(buf, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string data_dir() { return self_dir() + "/../share/qor"; }

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) {
    return std::string(name);
  }
  std::string path = dir;
  if (path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

}  // namespace

std::optional<std::string> find_program(std::string_view name, const std::string& first_dir,
                                        const std::string& path_list) {
  if (!first_dir.empty()) {
    if (std::string candidate = join(first_dir, name); is_executable_file(candidate)) {
      return candidate;
    }
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path_list.find(':', start);
    const std::string entry =
        path_list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (std::string candidate = join(entry.empty() ? std::string(".") : entry, name);
        is_executable_file(candidate)) {
      return candidate;
    }
    if (colon == std::string::npos) {
      return std::nullopt;
    }
    start = colon + 1;
  }
}

std::optional<int> run_program(const std::string& path, const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return 1;
}

}  // namespace platform
