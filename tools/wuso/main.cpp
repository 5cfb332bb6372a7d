// WUSO: the romaji typing test.
#include <string_view>
#include <vector>

#include "platform/usage.h"
#include "tools/wuso/messages.h"
#include "tools/wuso/wuso.h"

// Lets the shared option check answer first; otherwise runs the typing test and returns its exit
// status.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "WUSO", wuso::kUsage)) {
    return *status;
  }
  return wuso::run();
}
