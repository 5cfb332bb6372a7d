// output: the last pipeline stage, finished records to the text the user reads.
#pragma once

#include <string_view>
#include <vector>

namespace output {

// args[1] the record file, args[2] the result file; missing or a console name means the
// standard stream. Reads QORFMT and QORCODE. Gives the exit status.
int run(const std::vector<std::string_view>& args);

}  // namespace output
