// super: the segmentation stage's whole run.
#pragma once

#include <string_view>
#include <vector>

namespace segment {

// Runs super with its command line; throws platform::ProgramExit after a fatal message.
int run(const std::vector<std::string_view>& args);

}  // namespace segment
