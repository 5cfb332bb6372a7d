// qorpar: analyse a text through the pipeline in chunks, side by side with GNU parallel.
#include <string_view>
#include <vector>

#include "platform/usage.h"
#include "scale/messages.h"
#include "scale/qorpar.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "qorpar", scale::kUsage)) {
    return *status;
  }
  return scale::run(args);
}
