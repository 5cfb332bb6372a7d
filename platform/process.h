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

// Finds an executable by name: first in `first_dir`, then along the entries of `path_list`
// (":"-separated; an empty entry names the current directory, as POSIX has it).
std::optional<std::string> find_program(std::string_view name, const std::string& first_dir,
                                        const std::string& path_list);

// Runs a program and waits for it. The result is its exit status (128 + signal number after
// an abnormal end), or none when it could not be started.
std::optional<int> run_program(const std::string& path, const std::vector<std::string>& argv);

}  // namespace platform
