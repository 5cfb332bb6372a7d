// Messages and exit statuses of super: bare texts, most without a line end.
#pragma once

#include <string>
#include <string_view>

namespace segment {

inline constexpr std::string_view kUsage =
    "Usage: super [input [output]]\n"
    "Set part-of-speech and conjugation codes of morpheme records from segment.tbl and the\n"
    "ending rules. input and output default to standard input and output (\"con\").\n"
    "segment.tbl and kanaro.tbl are read from the current directory, else from the suite's\n"
    "data directory.\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;

inline constexpr std::string_view kNoMemory = "No enough memory";
inline constexpr std::string_view kCantOpenSegment = "Can't open segment.tbl file";
inline constexpr std::string_view kCantOpenKanaro = "Can't open kanaro.tbl";
inline constexpr std::string_view kDiskFull = "Disk full !!\n";

inline std::string cant_open(std::string_view path) {  // no line end
  return "Can't open " + std::string(path);
}
inline std::string cant_read(std::string_view path) {  // no line end
  return "Can't read " + std::string(path);
}
inline std::string output_is_input(std::string_view path) {  // no line end
  return "Can't write " + std::string(path) + ": it is the input file";
}

}  // namespace segment
