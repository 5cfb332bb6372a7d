// Environment, program search and spawning on POSIX.
#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/child.h"

namespace platform {

// Turns program names into paths and paths into finished child processes. The directories to look
// in come from the environment, the system's default path or the /proc link of the running
// executable; find_program tests one candidate file after another, and run_program blocks until
// the started child has ended. Nothing is kept between calls, so each one sees the environment and
// the file system as they are at that moment.
std::optional<std::string> get_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

std::string search_path() {
  if (auto path = get_env("PATH")) {
    return *path;
  }
  // The first call only asks for the length, which counts the NUL: "/bin:/usr/bin" gives 14, and
  // the string is cut back to 13 below.
  const std::size_t size = confstr(_CS_PATH, nullptr, 0);
  std::string path(size, '\0');
  if (size == 0 || confstr(_CS_PATH, path.data(), size) == 0) {
    return "/bin:/usr/bin";  // what glibc gives
  }
  path.resize(size - 1);  // without the terminating NUL
  return path;
}

std::string self_dir() {
  char buf[PATH_MAX];
  // readlink writes no NUL, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) {
    return ".";
  }
  std::string path(buf, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  // "/usr/bin/x" gives "/usr/bin"; for "/x" the slash itself must stay, or the root would become
  // an empty name.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string data_dir() { return self_dir() + "/../share/qor"; }

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  // Directories usually pass X_OK too, hence the test for a regular file; stat follows links, so a
  // link to a program counts.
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
    // "/x:" yields "/x" and then, from start 3, an empty last entry; an empty list yields one
    // empty entry. Both are looked up as ".".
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

std::optional<ChildEnd> run_program(const std::string& path,
                                    const std::vector<std::string>& argv) {
  const auto pid = start_program(path, argv, {});
  if (!pid) {
    return std::nullopt;
  }
  return wait_child(*pid);
}

}  // namespace platform
