// A user dictionary made ready for the word stage: its CSV read, its words aligned over the
// kanji readings of the word dictionary, compiled in memory into the same trie.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/word_dictionary.h"

namespace words {

class UserWords {
 public:
  // Throws UserDictionaryError (see user_dictionary.h) for a file that cannot be read or a
  // malformed line.
  static std::unique_ptr<UserWords> load(const std::string& path,
                                         const formats::WordDictionary& words);
  const formats::WordDictionary& dictionary() const { return *dictionary_; }

 private:
  UserWords() = default;
  std::vector<unsigned char> bytes_;  // what dictionary_ views; never moves once built
  std::optional<formats::WordDictionary> dictionary_;
};

}  // namespace words
