// qorpar: the analysis pipeline over chunks of the text, side by side with GNU parallel.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace scale {

// "64k", "1M", "2G" or plain bytes; none for anything else or zero.
std::optional<std::int64_t> parse_size(std::string_view text);

// The whole program: the main run, --split and the per-chunk worker --chunk.
int run(const std::vector<std::string_view>& args);

}  // namespace scale
