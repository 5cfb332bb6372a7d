// wordread: the reading stage for space-separated text.
#include <string_view>
#include <vector>

#include "platform/usage.h"
#include "wordread/messages.h"
#include "wordread/wordread.h"

// Lets platform::standard_option end the program with its own status, else hands the same
// arguments, program name first, to wordread::run.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "wordread", wordread::kUsage)) {
    return *status;
  }
  return wordread::run(args);
}
