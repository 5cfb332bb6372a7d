// wordseg: words, word ends and word readings for morpheme records.
#include <new>
#include <string_view>
#include <vector>

#include "platform/exit.h"
#include "platform/io.h"
#include "platform/usage.h"
#include "words/messages.h"
#include "words/wordseg.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "wordseg", words::kUsage)) {
    return *status;
  }
  try {
    return words::run(args);
  } catch (const platform::ProgramExit& e) {  // the message is already written
    return e.status;
  } catch (const std::bad_alloc&) {
    platform::write_stderr(words::kNoMemory);
    return words::kExitFatal;
  }
}
