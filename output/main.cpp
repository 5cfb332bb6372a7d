// output: the last stage of qorout's pipeline.
#include <new>
#include <string_view>
#include <vector>

#include "output/messages.h"
#include "output/output.h"
#include "platform/exit.h"
#include "platform/io.h"
#include "platform/usage.h"

// Lets platform::standard_option() end the program first, then runs the stage and turns two kinds
// of exception into exit statuses.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "output", output::kUsage)) {
    return *status;
  }
  try {
    return output::run(args);
  } catch (const platform::ProgramExit& e) {  // the message is already written
    return e.status;
  } catch (const std::bad_alloc&) {
    // A constant message, so no string has to be built after an allocation has failed.
    platform::write_stderr(output::kNoMemory);
    return output::kExitFatal;
  }
}
