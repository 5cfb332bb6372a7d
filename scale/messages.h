// Messages, usage and exit statuses of qorpar.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace scale {

// Keep this in step with parse() and the block limits in qorpar.cpp. The smaller default is the
// file size over four chunks per core, held between 64 KiB and 1 MiB: 8 MiB on 4 cores gives 512
// KiB.
inline constexpr std::string_view kUsage =
    "Usage: qorpar [-j N] [-b SIZE] [-S LOGIN]... [--pipe] [input [output]]\n"
    "       qorpar --qor=OPTIONS [-j N] [-b SIZE] [-S LOGIN]... input [output]\n"
    "       qorpar --split [-b SIZE] [input]\n"
    "Analyse Shift-JIS text like qorout, cutting it into chunks after lines that end in\n"
    "\"。\" and running the whole chain, output's form included, on the chunks side by side\n"
    "with GNU parallel; their texts joined are qorout's, byte for byte. A text of one chunk\n"
    "(and the words forms) are analysed in this one process.\n"
    "  -j, --jobs N        jobs at a time on each host (default: one per core)\n"
    "  -b, --block SIZE    chunk size, with k, M or G (default 1M, smaller for small files)\n"
    "  -S, --sshlogin LOGIN  run jobs on LOGIN too (passed to parallel; ':' is this host)\n"
    "      --pipe          stream the chunks through parallel even for a local file\n"
    "      --split         print the chunks as \"offset length\" lines and stop\n"
    "      --qor=OPTIONS   run qor's chain with qor's OPTIONS (one argument, blanks between\n"
    "                      the words) on chunks of a file cut at any line end; the result\n"
    "                      is qor's on the file (remote hosts must see the file's path)\n"
    "input and output default to \"con\" (standard input and output).\n"
    "Progress is shown only when standard error is a terminal.\n";

inline constexpr int kExitOk = 0;
// A job's non-zero status makes parallel halt the others, and qorpar then ends with this status
// itself.
inline constexpr int kExitFailed = 1;

// Serves both when parallel is not found on the path and when starting it fails.
inline constexpr std::string_view kNoParallel =
    "Qorpar: Can't execute parallel (GNU parallel, Debian package parallel)\n";
inline constexpr std::string_view kChunkFailed = "Qorpar: a chunk could not be analysed\n";

// "Qorpar: 12 of 20 MiB read" (or "Qorpar: 12 MiB read" when the size is unknown, a negative
// total), ending in a CR so that the next one overwrites it.
inline std::string progress_line(std::int64_t done, std::int64_t total) {
  // Room enough: a shifted count has at most 13 digits, so the longer form needs 49 bytes with its
  // NUL.
  char text[64];
  // A total of 0 is a known size; only a negative one drops the "of" part.
  if (total >= 0) {
    // The shift rounds down to whole MiB, so 12.9 shows as 12.
    std::snprintf(text, sizeof text, "Qorpar: %lld of %lld MiB read\r",
                  static_cast<long long>(done >> 20), static_cast<long long>(total >> 20));
  } else {
    std::snprintf(text, sizeof text, "Qorpar: %lld MiB read\r", static_cast<long long>(done >> 20));
  }
  return text;
}

// Callers also use this when reading fails after a successful open.
inline std::string cant_open(const std::string& name) {
  return "Qorpar: Can't open " + name + "\n";
}
// Given before the output is created, as creating it would truncate the input.
inline std::string output_is_input(const std::string& name) {
  return "Qorpar: Can't write " + name + ": it is the input file\n";
}
inline std::string cant_execute(std::string_view program) {
  return "Qorpar: Can't execute " + std::string(program) + "\n";
}
// `what` comes without a line end; the hint follows on a line of its own.
inline std::string bad_option(std::string_view what) {
  return "Qorpar: " + std::string(what) + "\nTry 'qorpar --help'.\n";
}

}  // namespace scale
