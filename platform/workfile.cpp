// Work files without following planted links, and the check of an output path, on POSIX.
#include "platform/workfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// A name swapped under us between the checks is tried again this often.
constexpr int kAttempts = 4;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

WorkFile::Problem problem_of(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) {
    return WorkFile::Problem::kSymlink;
  }
  if (!S_ISREG(st.st_mode)) {
    return WorkFile::Problem::kNotRegular;
  }
  if (st.st_uid != geteuid()) {
    return WorkFile::Problem::kNotOwn;
  }
  if (st.st_nlink != 1) {
    return WorkFile::Problem::kOtherNames;
  }
  return WorkFile::Problem::kNone;
}

}  // namespace

WorkFile WorkFile::claim(const std::string& path, bool lock) {
  WorkFile file;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    file.created_ = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file.created_ = true;
    } else if (errno != EEXIST) {
      file.problem_ = Problem::kCantCreate;
      file.error_ = errno;
      return file;
    } else {
      // Something is there already: look at it before opening it, so that a FIFO or a device
      // is never opened at all.
      struct stat seen {};
      if (::lstat(path.c_str(), &seen) != 0) {
        if (errno == ENOENT) {
          continue;  // gone in between
        }
        file.problem_ = Problem::kCantCreate;
        file.error_ = errno;
        return file;
      }
      if (const Problem p = problem_of(seen); p != Problem::kNone) {
        file.problem_ = p;
        return file;
      }
      fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      struct stat opened {};
      if (fd < 0 || ::fstat(fd, &opened) != 0 || !same_file(seen, opened) ||
          problem_of(opened) != Problem::kNone) {
        if (fd >= 0) {
          ::close(fd);
        }
        continue;  // replaced in between: look again
      }
    }
    if (lock) {
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (file.created_) {
          ::unlink(path.c_str());
        }
        ::close(fd);
        file.problem_ = error == EWOULDBLOCK ? Problem::kInUse : Problem::kCantCreate;
        file.error_ = error;
        return file;
      }
      // The lock is on what was opened; the name must still lead there, or a run that ended
      // meanwhile has deleted it and another may have made a new one.
      struct stat named {};
      struct stat opened {};
      if (::lstat(path.c_str(), &named) != 0 || ::fstat(fd, &opened) != 0 ||
          !same_file(named, opened)) {
        ::close(fd);
        continue;
      }
    }
    file.fd_ = fd;
    return file;
  }
  file.problem_ = Problem::kCantCreate;
  file.error_ = EAGAIN;
  return file;
}

WorkFile::WorkFile(WorkFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      problem_(other.problem_),
      error_(other.error_),
      created_(other.created_) {}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
    problem_ = other.problem_;
    error_ = other.error_;
    created_ = other.created_;
  }
  return *this;
}

WorkFile::~WorkFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool WorkFile::empty() {
  if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) {
    error_ = fd_ < 0 ? EBADF : errno;
    return false;
  }
  return true;
}

std::optional<std::string> make_private_directory(const std::string& prefix) {
  std::string name = prefix + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    return std::nullopt;
  }
  return name;
}

bool remove_directory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

int can_create(const std::string& path) {
  if (path.empty()) {
    return ENOENT;  // as open("") has it
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return EISDIR;
    }
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
  }
  if (errno != ENOENT) {
    return errno;
  }
  // The file would be made: its directory must exist and take new names.
  const std::size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace platform
