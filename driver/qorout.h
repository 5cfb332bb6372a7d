// The pipeline driver: runs vemlit, super, melko2 and output over intermediate files.
#pragma once

#include <string_view>
#include <vector>

namespace driver {

int run(const std::vector<std::string_view>& args);

}  // namespace driver
