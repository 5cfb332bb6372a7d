// Messages and exit statuses of TORVEN.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace torven {

// Holds the fixed file names, the texts and the exit statuses of TORVEN. Failures to open or
// create a file take a reason from run(), while the later ones are complete constants.
inline constexpr std::string_view kUsage =
    "Usage: TORVEN\n"
    "Count every character of the Shift-JIS text TORVEN.IN in the current directory and\n"
    "list each character that occurs, with its count, in TORVEN.OUT in code order.\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

inline constexpr std::string_view kInputName = "TORVEN.IN";
inline constexpr std::string_view kOutputName = "TORVEN.OUT";

inline std::string cannot_open(std::string_view name, const char* reason) {
  return "TORVEN: cannot open " + std::string(name) + ": " + reason + "\n";
}
// The reason is the system's error text or, when the list would overwrite the text being counted,
// run()'s own words.
inline std::string cannot_create(std::string_view name, const char* reason) {
  return "TORVEN: cannot create " + std::string(name) + ": " + reason + "\n";
}
inline constexpr std::string_view kReadError = "TORVEN: read error on TORVEN.IN\n";
// Used when the input ends right after an opening byte without a read error.
inline constexpr std::string_view kTruncatedPair =
    "TORVEN: TORVEN.IN ends with the first byte of a two-byte character\n";
inline constexpr std::string_view kWriteError = "TORVEN: cannot write TORVEN.OUT\n";

}  // namespace torven
