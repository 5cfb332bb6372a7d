// vemlit: the reading analysis stage.
#include <string_view>
#include <vector>

#include "platform/usage.h"
#include "reading/messages.h"
#include "reading/vemlit.h"

// Lets the standard options answer first; the stage runs only when they give no exit status of
// their own.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "vemlit", reading::kVemlitUsage)) {
    return *status;
  }
  return reading::run_vemlit(args);
}
