// vemlit, the reading analysis stage: text in, one morpheme record line per character out.
#pragma once

#include <string_view>
#include <vector>

namespace reading {

// vemlit [input [output]]; gives the exit status.
int run_vemlit(const std::vector<std::string_view>& args);

}  // namespace reading
