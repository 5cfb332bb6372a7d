// qor, the front door: text in any of the usual charsets through the whole chain, in process.
#pragma once

#include <string_view>
#include <vector>

namespace front {

// qor [OPTIONS] [FILE...]; gives the exit status.
int run(const std::vector<std::string_view>& args);

}  // namespace front
