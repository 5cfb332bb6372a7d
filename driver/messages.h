// Messages and exit statuses of qorout.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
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

// "Qorout: melko2 was killed by signal 25 (File size limit exceeded)"
inline std::string killed_by(std::string_view program, int signal) {
  char text[160];
  std::snprintf(text, sizeof text, "Qorout: %.*s was killed by signal %d (%s)\n",
                static_cast<int>(program.size()), program.data(), signal, strsignal(signal));
  return text;
}

// An intermediate file that cannot be made: "Qorout: Can't create qortmp.1: Permission denied"
inline std::string cant_create(const std::string& path, int error) {
  return "Qorout: Can't create " + path + ": " + std::strerror(error) + "\n";
}

// Something planted under an intermediate file's name, which no stage may write through.
inline constexpr std::string_view kIsSymlink = "it is a symbolic link";
inline constexpr std::string_view kNotRegular = "it is not a regular file";
inline constexpr std::string_view kNotOwn = "it belongs to another user";
inline constexpr std::string_view kOtherNames = "it has other names (hard links)";
inline std::string cant_use(const std::string& path, std::string_view why) {
  return "Qorout: Can't use " + path + ": " + std::string(why) + "\n";
}

// A second run in a directory whose intermediate files a live run is using.
inline std::string in_use(const std::string& path) {
  return "Qorout: " + path +
         " is in use by another run; set TEMP to give each run its own intermediate files\n";
}

}  // namespace driver
