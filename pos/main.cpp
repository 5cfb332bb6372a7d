// melko2: corrects part-of-speech and conjugation codes by postbl1.tbl and postbl2.tbl.
#include <new>
#include <string_view>
#include <vector>

#include "platform/exit.h"
#include "platform/io.h"
#include "platform/usage.h"
#include "pos/messages.h"
#include "pos/melko2.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "melko2", pos::kUsage)) {
    return *status;
  }
  try {
    return pos::run(args);
  } catch (const platform::ProgramExit& e) {  // the message is already written
    return e.status;
  } catch (const std::bad_alloc&) {
    platform::write_stderr(pos::kNoMemory);
    return pos::kExitFatal;
  }
}
