// output: the last pipeline stage, finished records to the text the user reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

// args[1] the record file, args[2] the result file; missing or a console name means the
// standard stream. Reads QORFMT and QORCODE. Gives the exit status.
int run(const std::vector<std::string_view>& args);

// What run() would refuse before reading a single record, for a driver to learn before its
// stages run: a setting it does not accept (QORFMT, QORCODE and the others it reads, with
// the tables they need), or an output path whose file cannot be opened for writing ("con" in
// any case is always fine). Gives run()'s message for it; none when there is nothing to
// refuse. Creates nothing.
std::optional<std::string> refusal_before_run(std::string_view output_path);

}  // namespace output
