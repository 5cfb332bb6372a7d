// UserWords: the user's CSV as a word dictionary in memory.
#include "words/user_words.h"

#include "words/user_dictionary.h"

namespace words {

std::unique_ptr<UserWords> UserWords::load(const std::string& path,
                                           const formats::WordDictionary& words) {
  std::unique_ptr<UserWords> u(new UserWords);
  u->bytes_ = formats::build_word_dictionary(load_user_dictionary(path, dictionary_aligner(words)), {});
  u->dictionary_ = formats::WordDictionary::from_bytes(u->bytes_);
  if (!u->dictionary_) throw UserDictionaryError(path, 0, "could not be compiled");
  return u;
}

}  // namespace words
