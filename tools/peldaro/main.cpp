// PELDARO: the character-class table of TORVEN.OUT.
#include <string_view>
#include <vector>

#include "platform/exit.h"
#include "platform/usage.h"
#include "tools/peldaro/messages.h"
#include "tools/peldaro/peldaro.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "PELDARO", peldaro::kUsage)) {
    return *status;
  }
  try {
    return peldaro::run();
  } catch (const platform::ProgramExit& e) {  // the message is already written
    return e.status;
  }
}
