// --help and --version, which every program of the suite answers.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kSuiteVersion = "1.0.0";

// When the first argument is exactly "--help" or "--version", writes the usage text or the
// version line ("<program> (qor) 1.0.0") to standard output and gives status 0 (1 after
// "<program>: write error: <reason>" when standard output cannot take it); otherwise
// none, and every argument keeps its ordinary meaning.
std::optional<int> standard_option(const std::vector<std::string_view>& args,
                                   std::string_view program, std::string_view usage);

}  // namespace platform
