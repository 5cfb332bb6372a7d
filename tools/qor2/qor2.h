// QOR2: morpheme records to word lines.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "platform/io.h"

namespace qor2 {

using Bytes = std::span<const unsigned char>;

// The class letter of one character (one or two bytes): U S T X Y. A katakana counts as T
// when it comes from a reading, as U when it is the record's own character.
char classify(Bytes character, bool from_reading);

// A reading slot with katakana turned into hiragana by character number: every character
// of lead byte 0x83 becomes the one 94 numbers lower. Any other slot is returned unchanged.
std::string to_hiragana(Bytes slot);

// Gathers records into words; a record with "1" in column 12 closes its word.
class WordBuilder {
 public:
  enum class Step { kOpen, kClosed, kShortLine };
  // Takes one record line (its line end removed). On kClosed, `*word_line` is the word's
  // line. kShortLine: the line ends inside the reading before a blank slot.
  Step add(Bytes line, std::string* word_line);

 private:
  void update_class(char letter);
  std::string word_, reading_;
  char letter_ = 0;  // none yet
};

// Runs the dialogue on `keyboard` (prompts on standard output) and converts the files.
int run(platform::Reader& keyboard);

}  // namespace qor2
