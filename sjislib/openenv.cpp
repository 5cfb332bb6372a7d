// openenv: fopenenv's lookup for a file descriptor (untranslated reads of kan.idx).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.h"
#include "sjislib/sjislib.h"

namespace sjis {
namespace {

int open_file(const std::string& path, int flags, int permission) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, permission);
  if (fd < 0) {
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);  // a directory opens on Linux but is no file to read
    return -1;
  }
  return fd;
}

}  // namespace

int openenv(std::string_view name, int flags, int permission, const char* variable) {
  if (const auto dir = platform::get_env(variable)) {
    std::string joined = *dir;
    if (joined.empty() || joined.back() != '/') {
      joined += '/';
    }
    joined += name;
    if (const int fd = open_file(joined, flags, permission); fd >= 0) {
      return fd;
    }
  }
  if (const int fd = open_file(std::string(name), flags, permission); fd >= 0) {
    return fd;
  }
  return open_file(platform::data_dir() + "/" + std::string(name), flags, permission);
}

}  // namespace sjis
