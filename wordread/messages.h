// Messages and exit statuses of wordread: bare texts, no program prefix.
#pragma once

#include <string>
#include <string_view>

namespace wordread {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;

inline constexpr std::string_view kUsage =
    "Usage: wordread [input [output]]\n"
    "Write a 12-column record line per character of a space-separated Shift-JIS text, with\n"
    "kanji readings from kan.tbl and a word end (\"1\") on the last character of every word.\n"
    "input and output default to standard input and standard output.\n"
    "kan.tbl is read from the current directory, else from the suite's shipped tables.\n";

// None of these ends with a line end unless it shows one.
inline constexpr std::string_view kCantOpenTable = "Can't open kan.tbl";
inline constexpr std::string_view kCantReadTable = "Can't read kan.tbl";
inline constexpr std::string_view kNoMemory = "No enough memory";
inline constexpr std::string_view kDiskFull = "Disk full !!\n";

inline std::string cant_open(std::string_view path) { return "Can't open " + std::string(path); }
inline std::string cant_read(std::string_view path) { return "Can't read " + std::string(path); }
inline std::string output_is_input(std::string_view path) {
  return "Can't write " + std::string(path) + ": it is the input file";
}

}  // namespace wordread
