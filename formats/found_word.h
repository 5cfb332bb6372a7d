// A word the word stage found in a line, for the forms that write words as people write them
// (romaji writes a verb together with its endings) and for those that list the words: where
// it starts among the line's records, and what the dictionary says it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/word_dictionary.h"

namespace formats {

struct FoundWord {
  std::uint32_t start = 0;
  // A word of no dictionary (a number, a run of kanji or katakana the dictionary lacks, a
  // word the text gives, a symbol) is a noun here.
  WordClass word_class = WordClass::noun;
  WordForm form = WordForm::base;
  bool dictionary = false;  // a word of the dictionary or the user's
  // The dictionary form of a verb's or an adjective's form and its reading (hiragana), where
  // the dictionary has it (書い: 書く かく); empty for a word that is its own, and unless asked
  // for (see the chain's keep_words).
  Codes lemma, lemma_reading;
};

// The word of `found` (in order of their starts) that starts at record `at`, none where none
// does; `next` is where the search goes on, moved past the words that start before `at`, so
// that records asked in order walk the words once.
inline const FoundWord* found_at(std::span<const FoundWord> found, std::size_t& next,
                                 std::size_t at) {
  while (next < found.size() && found[next].start < at) ++next;
  return next < found.size() && found[next].start == at ? &found[next] : nullptr;
}

// The names the words are listed under: "noun", "adjectival noun", ...; "base", "sound
// change", ...
const char* word_class_name(WordClass c);
const char* form_name(WordForm f);

}  // namespace formats
