// narrow: standard input to standard output, full-width characters to ASCII.
#include <string_view>
#include <vector>

#include "narrow/messages.h"
#include "narrow/narrow.h"
#include "platform/io.h"
#include "platform/usage.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "narrow", narrow::kUsage)) {
    return *status;
  }
  // Any other arguments are ignored: the filter always reads standard input.
  platform::Reader in = platform::Reader::standard_input(platform::Mode::kText);
  platform::Writer out = platform::Writer::standard_output(platform::Mode::kText);
  if (platform::is_same_file(in, out)) {
    // Appending to the file being read would read the filter's own output without end.
    platform::write_stderr(narrow::kOutputIsInput);
    return narrow::kExitFailed;
  }
  return narrow::filter(in, out);
}
