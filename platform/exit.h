// Ending a program from deep inside it: the message is written first, then this unwinds.
#pragma once

namespace platform {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;

// Thrown after a fatal message has been written; main() returns its status, so
// destructors flush and close our files the way C's exit() flushed open streams.
struct ProgramExit {
  int status;
};

}  // namespace platform
