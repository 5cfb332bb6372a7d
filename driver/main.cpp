// qorout: analyse a text file through the four pipeline stages.
#include <string_view>
#include <vector>

#include "driver/messages.h"
#include "driver/qorout.h"
#include "platform/usage.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "qorout", driver::kUsage)) {
    return *status;
  }
  return driver::run(args);
}
