// wordread, the reading stage for space-separated text: readings and word ends.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "reading/line_reader.h"
#include "formats/record.h"

namespace wordread {

// An item is a record whose p_o_s byte is its terminator: written, it gives the first twelve
// columns (i_r, k_c, read, seg).
using WordItem = reading::MojiBuf;

// read_text: the next line's characters without the separators ("　", a half-width space and
// the pair 0x82 0x40), with "1" in seg on the last character of every word. The items are
// fresh; gives the count of used items with the reader's end, error and interrupt states.
reading::LineRead read_text(reading::LineReader& reader,
                            std::span<WordItem, reading::kBatchRecords> items);

// wordread [input [output]]; gives the exit status.
int run(const std::vector<std::string_view>& args);

}  // namespace wordread
