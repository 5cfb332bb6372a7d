// Messages and exit statuses of melko2: "melko2:" for fatal messages, "Melko2:" for progress
// and write errors.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pos {

inline constexpr std::string_view kUsage =
    "Usage: melko2 [input [output]]\n"
    "Correct part-of-speech and conjugation codes of morpheme records by postbl1.tbl and\n"
    "postbl2.tbl. input and output default to standard input and output (\"con\").\n"
    "TBL  directory searched first for postbl1.tbl and postbl2.tbl; then the current\n"
    "     directory, then the suite's data directory\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;

inline constexpr std::string_view kNoMemory = "melko2:No enough memory";
inline constexpr std::string_view kDiskFull = "Melko2:Disk full !!\n";
inline constexpr std::string_view kProgressEnd = "\n";

inline std::string cant_open(std::string_view name) {  // no line end
  return "melko2:Can't open " + std::string(name);
}
inline std::string cant_read(std::string_view name) {  // no line end
  return "melko2:Can't read " + std::string(name);
}
inline std::string output_is_input(std::string_view name) {  // no line end
  return "melko2:Can't write " + std::string(name) + ": it is the input file";
}
// Every tenth sentence; the carriage return lets the next one overwrite it.
inline std::string progress(long sentences) {
  char text[48];
  std::snprintf(text, sizeof text, "Melko2:Sentence %06ld%c", sentences, '\r');
  return text;
}

}  // namespace pos
