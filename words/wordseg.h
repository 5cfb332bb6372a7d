// wordseg [--stats] [input [output]]: the word stage as a program over record lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/word_dictionary.h"

namespace words {

// The word dictionary found like the other tables: in the directory TBL names, the current
// directory, the data directory. None when none of them holds a usable word.dic.
std::optional<formats::WordDictionary> open_word_dictionary();

int run(const std::vector<std::string_view>& args);

}  // namespace words
