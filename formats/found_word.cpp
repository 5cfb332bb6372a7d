// The names of the word classes and forms, as the library and the words forms give them.
#include "formats/found_word.h"

#include <cstddef>
#include <iterator>

namespace formats {

const char* word_class_name(WordClass c) {
  static constexpr const char* kNames[] = {
      "noun",      "name",   "verb",   "adjective",   "adjectival noun", "adverb",
      "particle",  "auxiliary", "suffix", "prefix",   "counter",         "conjunction",
      "interjection", "expression", "pronoun", "prenominal", "numeral"};
  static_assert(std::size(kNames) == kWordClasses);
  return kNames[static_cast<std::size_t>(c)];
}

const char* form_name(WordForm f) {
  static constexpr const char* kNames[] = {"base",       "irrealis",     "continuative",
                                           "conditional", "volitional", "sound change", "stem"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(WordForm::stem) + 1);
  return kNames[static_cast<std::size_t>(f)];
}

}  // namespace formats
