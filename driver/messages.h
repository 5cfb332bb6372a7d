// Messages and exit statuses of qorout.
#pragma once

#include <string_view>

namespace driver {

inline constexpr std::string_view kUsage =
    "Usage: qorout [input [output]]\n"
    "Analyse Shift-JIS text through vemlit, super, melko2 and output.\n"
    "input and output default to \"con\" (standard input and output).\n"
    "TEMP  prefix under which a private directory holds the intermediate files\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a stage could not be started or ended with non-zero

struct Step {
  std::string_view program;
  std::string_view progress;   // shown on standard error before the stage starts
  std::string_view no_start;   // shown when the stage cannot be started
};

inline constexpr Step kSteps[] = {
    {"vemlit", "vemlit\n", "Qorout: Can't execute vemlit.exe\n"},
    {"super", "super\n", "Qorout: Can't execute super.exe\n"},
    {"melko2", "melko2\n", "Qorout: Can't execute melko2.exe\n"},
    {"output", "output\n", "Qorout: Can't execute output.exe\n"},
};

}  // namespace driver
