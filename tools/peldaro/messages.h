// Messages, fixed texts and exit statuses of PELDARO.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace peldaro {

// Holds the texts and statuses that run and read_list report with. The message functions return
// complete lines, prefix and line feed included: read_list hands its own back to run, and run
// passes each to fail, which writes it to standard error and ends with kExitFailed. The list
// fuzzer checks that prefix and line end on what read_list returns, so a new message there must
// keep both.
inline constexpr std::string_view kUsage =
    "Usage: PELDARO\n"
    "Turn the character frequency list TORVEN.OUT (written by TORVEN) into a table of\n"
    "character classes in PELDARO.OUT, and show the table on standard output.\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

inline constexpr std::string_view kInputName = "TORVEN.OUT";
inline constexpr std::string_view kOutputName = "PELDARO.OUT";

// The heading line, 153 bytes:
// "       記号 平仮名 片仮名 　数字 　英字  ｷﾞﾘｼｬ    ﾛｼｱ 　漢字 　合計 　半角／"
// "  記号 平仮名 片仮名 　数字 　英字  ｷﾞﾘｼｬ    ﾛｼｱ 　漢字 　合計 　半角/ FCｺｰﾄﾞ"
inline constexpr std::string_view kHeading =
    "       \x8BL\x8D\x86 \x95\xBD\x89\xBC\x96\xBC \x95\xD0\x89\xBC\x96\xBC \x81@\x90\x94\x8E\x9A \x81@\x89p\x8E\x9A  \xB7\xDE\xD8\xBC\xAC    \xDB\xBC"
    "\xB1 \x81@\x8A\xBF\x8E\x9A \x81@\x8D\x87\x8Cv \x81@\x94\xBC\x8Ap\x81^  \x8BL\x8D\x86 \x95\xBD\x89\xBC\x96\xBC \x95\xD0\x89\xBC\x96\xBC \x81@\x90\x94\x8E\x9A "
    "\x81@\x89p\x8E\x9A  \xB7\xDE\xD8\xBC\xAC    \xDB\xBC\xB1 \x81@\x8A\xBF\x8E\x9A \x81@\x8D\x87\x8Cv \x81@\x94\xBC\x8Ap/ FC\xBA\xB0\xC4\xDE";
// Counts Shift JIS bytes, so a slip in the escapes that changes the length stops the build.
static_assert(kHeading.size() == 153);

// Both labels take five bytes, so the two rows line up: 5 + 10 * 7 + 10 * 7 + 2 + 5 = 152 bytes
// while the numbers fit their fields.
inline constexpr std::string_view kDistinctLabel = "\xBA\xC4\xC5\xD8 ";  // ｺﾄﾅﾘ
inline constexpr std::string_view kTotalLabel = "\xC9\xCD\xDE  ";      // ﾉﾍﾞ

inline std::string cannot_open(std::string_view name, const char* reason) {
  return "PELDARO: cannot open " + std::string(name) + ": " + reason + "\n";
}
inline std::string cannot_create(std::string_view name, const char* reason) {
  return "PELDARO: cannot create " + std::string(name) + ": " + reason + "\n";
}
// Also the answer to an empty line, as a CR before the LF is dropped first.
inline std::string short_line(unsigned long line) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "PELDARO: TORVEN.OUT line %lu is too short to hold a character\n", line);
  return buf;
}
inline std::string bad_count(unsigned long line) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "PELDARO: TORVEN.OUT line %lu has no valid count\n", line);
  return buf;
}
inline std::string sum_too_large(unsigned long line) {
  // A 20-digit line number makes 99 characters and the NUL, which 96 bytes would cut.
  char buf[128];
  std::snprintf(buf, sizeof buf,
                "PELDARO: TORVEN.OUT line %lu: the counts add up to more than 18446744073709551615\n",
                line);
  return buf;
}
// Given when a line fills the 4096-byte buffer, before its count is parsed, so a cut number is
// never added.
inline std::string long_line(unsigned long line) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "PELDARO: TORVEN.OUT line %lu is too long\n", line);
  return buf;
}
inline constexpr std::string_view kReadError = "PELDARO: read error on TORVEN.OUT\n";
// An empty list, or one of control codes alone, ends here with the heading already shown.
inline constexpr std::string_view kZeroTotal =
    "PELDARO: the grand total is 0, so no percentage can be computed\n";
inline constexpr std::string_view kWriteError = "PELDARO: cannot write PELDARO.OUT\n";
inline std::string screen_error(const char* reason) {
  return "PELDARO: cannot write standard output: " + std::string(reason) + "\n";
}

}  // namespace peldaro
