// TORVEN: the character frequency list of TORVEN.IN.
#include <string_view>
#include <vector>

#include "platform/usage.h"
#include "tools/torven/messages.h"
#include "tools/torven/torven.h"

// Lets the shared option check answer first; otherwise runs the count, whose result becomes the
// exit status.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "TORVEN", torven::kUsage)) {
    return *status;
  }
  return torven::run();
}
