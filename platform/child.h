// Child processes joined by pipes: for programs that run other programs side by side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace platform {

// The standard streams a child starts with: file descriptors of the parent.
struct ChildStreams {
  int in = 0;
  int out = 1;
  int err = 2;
};

// Starts a program without waiting for it. `extra_env` entries ("NAME=value") are added to
// (or replace entries of) the parent's environment. Gives the process id, or none when the
// program could not be started. Until it has been waited for, a forwarded termination signal
// goes on to it (see interrupt.h).
std::optional<int> start_program(const std::string& path, const std::vector<std::string>& argv,
                                 ChildStreams streams,
                                 const std::vector<std::string>& extra_env = {});

// Waits for a started child: how it ended.
ChildEnd wait_child(int pid);

// Waits for a started child: its exit status, 128 + signal number after an abnormal end.
int wait_program(int pid);

// A pipe whose ends are closed in every child except where handed over as a standard stream.
struct Pipe {
  int read = -1;
  int write = -1;
};
std::optional<Pipe> make_pipe();

// A file with no name, open for reading and writing, gone once closed (for collecting text
// from children); -1 when none can be made.
int anonymous_file();

// Closes a descriptor if it is open and sets it to -1.
void close_fd(int& fd);

// Writes all of `bytes` to `fd`; false on a write error (a reader that went away included)
// and when a forwarded termination signal cut the write short.
bool write_all(int fd, const void* bytes, std::size_t size);

// The size of a regular file; none for anything else (a pipe, a terminal, a directory).
std::optional<std::int64_t> regular_file_size(const std::string& path);

bool is_terminal(int fd);

// A write to a pipe whose reader has gone away fails instead of ending the program.
void ignore_broken_pipe();

}  // namespace platform
