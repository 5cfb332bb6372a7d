// Kana in records: readings turned into hiragana, and kana text turned into Hepburn romaji.
#pragma once

#include <span>
#include <string>

#include "reading/record.h"

namespace output {

// A Shift-JIS lead byte takes the next byte with it.
inline bool is_lead(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

// True when the record carries a reading (its eight reading bytes are not all spaces).
bool has_reading(const reading::MojiBuf& record);

// Appends the record's reading: its bytes up to the half-width spaces that pad it, with every
// katakana that has a hiragana form turned into it. Other bytes are copied as they are.
void append_hiragana_reading(const reading::MojiBuf& record, std::string& out);

// Appends the record's character: two bytes for a double-byte character; one byte for a
// single-byte character, whose second byte is the padding space (any other second byte is
// kept too, so that nothing of the record is lost).
void append_character(const reading::MojiBuf& record, std::string& out);

// Turns a stream of Shift-JIS characters into modified Hepburn romaji: hiragana, katakana and
// the prolonged sound mark become lower-case ASCII, every other character passes as it is.
// The conversion looks one syllable ahead (っ, ん) and back (small kana, ー), so a syllable
// is held until the next character or finish() decides how it is written.
class Hepburn {
 public:
  void put(std::span<const unsigned char> ch, std::string& out);
  void finish(std::string& out);  // writes what is held; call at the end of the text

 private:
  void base(const std::string& syllable, std::string& out);
  void flush_held(std::string& out);

  std::string held_;        // the last syllable, still open to a small kana after it
  int sokuon_ = 0;          // っ waiting for the consonant of the next syllable
  bool nasal_ = false;      // ん waiting to see whether a vowel or y follows
  char last_vowel_ = 0;     // vowel of the last syllable written, for ー
};

}  // namespace output
