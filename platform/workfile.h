// Work files a run keeps in a directory that others may write to, and whether a file could
// be written at a path.
#pragma once

#include <optional>
#include <string>

namespace platform {

// A work file made so that nothing planted under its name is followed: created anew, or, when
// one is left from an earlier run, used only if it is a regular file of this user's with no
// other name. Its open descriptor can hold the run's lock, which ends with the process
// however it ends.
class WorkFile {
 public:
  enum class Problem {
    kNone,
    kCantCreate,  // error() tells why
    kSymlink,     // a symbolic link is in the way
    kNotRegular,  // a directory, FIFO, device or socket is in the way
    kNotOwn,      // the file belongs to another user
    kOtherNames,  // the file has other names (hard links)
    kInUse,       // another live process holds its lock
  };

  // Creates `path` (mode 0600) or opens the old file there, leaving its contents alone. With
  // `lock`, also takes an exclusive lock on it, held while this object lives.
  static WorkFile claim(const std::string& path, bool lock);

  WorkFile(WorkFile&& other) noexcept;
  WorkFile& operator=(WorkFile&& other) noexcept;
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  ~WorkFile();

  Problem problem() const { return problem_; }
  int error() const { return error_; }  // the errno of kCantCreate
  bool created() const { return created_; }  // made by this claim, not left from before

  // Empties an old file; false (with error()) when that fails.
  bool empty();

 private:
  WorkFile() = default;
  int fd_ = -1;
  Problem problem_ = Problem::kNone;
  int error_ = 0;
  bool created_ = false;
};

// Makes a fresh directory (mode 0700) named `prefix` + six random characters; its name, or
// none when it cannot be made.
std::optional<std::string> make_private_directory(const std::string& prefix);

// Removes an empty directory; false when that fails.
bool remove_directory(const std::string& path);

// Whether a file could be created or written at `path` without making it: 0, or the errno
// that opening it for writing would give (a missing or unwritable directory, a directory in
// the way).
int can_create(const std::string& path);

}  // namespace platform
