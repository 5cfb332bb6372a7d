// Romaji as people write it: words apart, particles as they sound, ASCII punctuation, and
// the long vowels of the chosen style.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "output/encoder.h"
#include "output/forms.h"

namespace output {

// One kana of a word: its code (katakana already turned into hiragana; ー, ヴ, ヵ, ヶ as they
// are), whether it is the particle は, へ or を, and whether it is the う that ends a verb
// (思う omou, never a long vowel).
struct Kana {
  unsigned code;
  bool particle = false;
  bool verb_end = false;
};

// The romaji of a word's kana in lower-case ASCII. With `long_marks`, a long vowel that the
// style marks (Hepburn's macron, Kunrei's circumflex) is written as its vowel in upper case,
// for the caller to put the marked letter in its place.
std::string romanize(std::span<const Kana> kana, RomajiStyle style, bool long_marks);

// The romaji form over records.
std::unique_ptr<Formatter> make_romaji(Encoder& out, std::string_view line_end, const FormOptions& o);

}  // namespace output
