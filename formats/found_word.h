// A word the word stage found in a line, for the forms that write words as people write them
// (romaji writes a verb together with its endings): where it starts among the line's
// records, and what the dictionary says it is.
#pragma once

#include <cstdint>

#include "formats/word_dictionary.h"

namespace formats {

struct FoundWord {
  std::uint32_t start = 0;
  // A word of no dictionary (a number, a run of kanji or katakana the dictionary lacks, a
  // word the text gives, a symbol) is a noun here.
  WordClass word_class = WordClass::noun;
  WordForm form = WordForm::base;
  bool dictionary = false;  // a word of the dictionary or the user's
};

}  // namespace formats
