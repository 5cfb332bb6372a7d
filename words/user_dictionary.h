// The user dictionary: a CSV file of the user's own words, read into entries for the word
// dictionary format, their readings shared out over their characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/word_dictionary.h"

namespace words {

// What a line of the file is wrong in. `line` is the line the record starts on, 1 for the
// first; 0 when the problem is the file's as a whole (it cannot be read). what() gives
// "file:line: problem" (or "file: problem").
class UserDictionaryError : public std::runtime_error {
 public:
  UserDictionaryError(std::string file_name, std::size_t line_number, std::string what_problem);
  std::string file;
  std::size_t line;
  std::string problem;
};

// Shares a word's reading out over its characters: one share byte per character of the
// surface (the kana count, with formats::kOnShare where it is an ON reading); the counts must
// sum to the reading's length.
using Aligner = std::function<std::vector<std::uint8_t>(const formats::Codes& surface,
                                                        const formats::Codes& reading)>;

// Each kana of the surface takes its own kana where it can, every other character at least
// one, the earlier ones as many as the reading allows up to four (東京 とうき ょう).
std::vector<std::uint8_t> front_loaded_shares(const formats::Codes& surface,
                                              const formats::Codes& reading);
// The alignment over the kanji readings a word dictionary holds (東京 とう きょう), front-loaded
// where they do not fit. The aligner keeps its own copy of the readings.
Aligner dictionary_aligner(const formats::WordDictionary& dictionary);

// Reads a CSV file (RFC 4180 quoting) of `surface,reading[,tag]` records in UTF-8 or Shift-JIS:
// a file that is valid UTF-8 and holds a byte above 0x7F is UTF-8, any other Shift-JIS. The
// reading is in hiragana or katakana; the tag one of EDICT's part-of-speech tags (n, v5k,
// v1, adj-i, ...), n when missing or empty. Blank lines and lines starting with "#" are
// comments; blanks around a field are dropped; a UTF-8 byte-order mark and a Ctrl-Z at the
// end (DOS) are ignored.
//
// Every entry has kUser set, the class its tag gives, the reading in hiragana and the form
// base; a verb's or adjective's tag adds its inflected forms (読ま 読み 読め 読もう 読ん, 食べ
// 食べれ 食べよう, 高く 高かっ 高けれ 高かろ 高), as the word dictionary holds them.
//
// Throws UserDictionaryError for a file that cannot be read (not there, unreadable, not a
// regular file, over 2 GiB) and for a malformed record: the wrong number of fields, an
// unclosed quote, an empty surface, a reading that is not kana, an unknown tag, a word that
// does not end as its tag says, bytes that are not text in the file's character set, a
// surface with a control character or one Shift-JIS cannot write, a surface or a reading
// longer than 255 characters.
std::vector<formats::WordSpec> load_user_dictionary(const std::string& path,
                                                    const Aligner& align = front_loaded_shares);

// The same over bytes already read; `name` is the file named in errors.
std::vector<formats::WordSpec> parse_user_dictionary(std::span<const unsigned char> bytes,
                                                     const std::string& name,
                                                     const Aligner& align = front_loaded_shares);

// The user dictionary compiled in memory into the word dictionary format, as the segmenter
// takes it. Movable, not copyable: the dictionary is a view of the bytes it owns.
class CompiledUserDictionary {
 public:
  // Throws UserDictionaryError as load_user_dictionary does.
  static CompiledUserDictionary load(const std::string& path,
                                     const Aligner& align = front_loaded_shares);
  CompiledUserDictionary(CompiledUserDictionary&&) noexcept = default;
  CompiledUserDictionary& operator=(CompiledUserDictionary&&) noexcept = default;
  CompiledUserDictionary(const CompiledUserDictionary&) = delete;
  CompiledUserDictionary& operator=(const CompiledUserDictionary&) = delete;

  const formats::WordDictionary& dictionary() const { return *dictionary_; }

 private:
  CompiledUserDictionary() = default;
  std::vector<unsigned char> bytes_;
  std::optional<formats::WordDictionary> dictionary_;
};

}  // namespace words
