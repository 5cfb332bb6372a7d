// --help and --version.
#include "platform/usage.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/io.h"

namespace platform {

// Answers the two standard options before a program does any work of its own: it builds the whole
// text first, then writes it straight to the descriptor until nothing is left. Only args[1] is
// looked at, so args must include the program's name at index 0.
std::optional<int> standard_option(const std::vector<std::string_view>& args,
                                   std::string_view program, std::string_view usage) {
  if (args.size() < 2 || (args[1] != "--help" && args[1] != "--version")) {
    return std::nullopt;
  }
  std::string text;
  if (args[1] == "--help") {
    text = usage;
  } else {
    text = std::string(program) + " (qor) " + std::string(kSuiteVersion) + "\n";
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    // A pipe may take only part of the text; what it took is dropped from the front and the rest
    // is tried again. An interrupted call wrote nothing and is simply repeated.
    const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // A failed --help is no success, and says why, as the GNU tools do.
      const int error = n < 0 ? errno : EIO;
      write_stderr(std::string(program) + ": write error: " + std::strerror(error) + "\n");
      return 1;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace platform
