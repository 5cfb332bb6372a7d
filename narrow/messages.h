// Messages and exit statuses of narrow.
#pragma once

#include <string_view>

namespace narrow {

// Texts and exit statuses shared by narrow's main, which refuses an output that is its own input,
// and by filter, which reports failed reads and writes.
inline constexpr std::string_view kUsage =
    "Usage: narrow < input > output\n"
    "Copy Shift-JIS text from standard input to standard output, turning full-width\n"
    "Latin letters, digits, the ideographic space and ASCII-range symbols into ASCII.\n"
    "Both streams are DOS text (CR LF line ends; Ctrl-Z ends the input).\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

// Printed when closing the output fails; after a read error filter returns before reaching that
// point.
inline constexpr std::string_view kDiskFull = "Disk full !!\n";
inline constexpr std::string_view kReadError = "narrow: read error on standard input\n";
inline constexpr std::string_view kOutputIsInput =
    "narrow: standard output is the input file\n";

}  // namespace narrow
