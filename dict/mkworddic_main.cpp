// mkworddic: builds word.dic from EDICT, KANJIDIC and the other dictionaries Debian ships.
#include <string_view>
#include <vector>

#include "dict/mkworddic.h"
#include "dict/mkworddic_messages.h"
#include "platform/exit.h"
#include "platform/usage.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "mkworddic", dict::worddic::kUsage)) {
    return *status;
  }
  try {
    return dict::worddic::run(args);
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
}
