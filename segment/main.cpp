// super: part-of-speech and conjugation codes from segment.tbl and the ending rules.
#include <new>
#include <string_view>
#include <vector>

#include "platform/exit.h"
#include "platform/io.h"
#include "platform/usage.h"
#include "segment/messages.h"
#include "segment/super.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "super", segment::kUsage)) {
    return *status;
  }
  try {
    return segment::run(args);
  } catch (const platform::ProgramExit& e) {  // the message is already written
    return e.status;
  } catch (const std::bad_alloc&) {
    platform::write_stderr(segment::kNoMemory);
    return segment::kExitFatal;
  }
}
