// mkkandic: builds kan.tbl and kan.idx from KANJIDIC and EDICT.
#include <string_view>
#include <vector>

#include "dict/messages.h"
#include "dict/mkkandic.h"
#include "platform/exit.h"
#include "platform/usage.h"

// Lets platform::standard_option answer first and runs the program only if it gives no status; a
// ProgramExit thrown below run becomes the exit status here.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "mkkandic", dict::kUsage)) {
    return *status;
  }
  try {
    return dict::run(args);
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
}
