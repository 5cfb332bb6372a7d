// QOR2: the record-to-class tool.
#include <string_view>
#include <vector>

#include "platform/usage.h"
#include "tools/qor2/messages.h"
#include "tools/qor2/qor2.h"

// Gives the shared option check the first say and exits with its status if it returns one;
// otherwise runs the dialogue on standard input.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "QOR2", qor2::kUsage)) {
    return *status;
  }
  platform::Reader keyboard = platform::Reader::standard_input(platform::Mode::kText);
  return qor2::run(keyboard);
}
