// Environment, the program's own location, program search and running a child program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::optional<std::string> get_env(const char* name);

// The directory that holds the running executable (no trailing "/").
std::string self_dir();

// The suite's data directory that belongs to the running executable: ../share/qor beside
// its directory, laid out the same way in the build tree and in an installed tree.
std::string data_dir();

// The directories to search for programs: PATH, or the system's default path when PATH is
// unset, so that an unset PATH never means the current directory.
std::string search_path();

// Finds an executable by name: first in `first_dir`, then along the entries of `path_list`
// (":"-separated; an empty entry names the current directory, as POSIX has it).
std::optional<std::string> find_program(std::string_view name, const std::string& first_dir,
                                        const std::string& path_list);

// How a child program ended.
struct ChildEnd {
  int status = 0;  // its exit status; 128 + the signal number when a signal ended it
  int signal = 0;  // the signal that ended it, 0 when it exited
};

// Runs a program with this program's standard streams and waits for it; none when it could
// not be started. A forwarded termination signal reaches it (see interrupt.h).
std::optional<ChildEnd> run_program(const std::string& path, const std::vector<std::string>& argv);

}  // namespace platform
