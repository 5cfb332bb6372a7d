// Messages, prompts and exit statuses of QOR2.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qor2 {

// Holds the prompts, the failure texts and the exit statuses of QOR2. The prompts and the working
// notice go to the screen, while each function builds one complete failure line that run() sends
// to standard error.
inline constexpr std::string_view kUsage =
    "Usage: QOR2\n"
    "Turn a file of morpheme records into one line per word. QOR2 asks for the record\n"
    "file and for the word-line file to write.\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

inline constexpr std::string_view kInputPrompt = "KEY IN INPUT FILE? ";
inline constexpr std::string_view kOutputPrompt = "KEY IN OUTPUT FILE? ";
inline constexpr std::string_view kWorking = "\xC0\xC0\xDE\xB2\xCF \xBC\xAE\xD8\xC1\xAD\xB3.\n";  // ﾀﾀﾞｲﾏ ｼｮﾘﾁｭｳ.

inline std::string cannot_open(const std::string& name, const char* reason) {
  return "QOR2: cannot open input file \"" + name + "\": " + reason + "\n";
}
inline std::string cannot_create(const std::string& name, const char* reason) {
  return "QOR2: cannot create output file \"" + name + "\": " + reason + "\n";
}
inline std::string output_is_input(const std::string& name) {
  return "QOR2: cannot create output file \"" + name + "\": it is the input file\n";
}
inline std::string short_line(const std::string& name, unsigned long line) {
  // The file name has no length limit and so stays out of the buffer. The fixed text takes 51
  // bytes and the closing zero one, which leaves room for a line number of 12 digits.
  char buf[64];
  std::snprintf(buf, sizeof buf, "\" line %lu: the reading runs past the end of the line\n", line);
  return "QOR2: \"" + name + buf;
}
inline std::string read_error(const std::string& name) {
  return "QOR2: read error on input file \"" + name + "\"\n";
}
inline std::string write_error(const std::string& name) {
  return "QOR2: cannot write output file \"" + name + "\"\n";
}
// Needs no file name. run() comes to this check last, after the word-line file has been closed
// successfully.
inline std::string screen_error(const char* reason) {
  return "QOR2: cannot write standard output: " + std::string(reason) + "\n";
}

}  // namespace qor2
