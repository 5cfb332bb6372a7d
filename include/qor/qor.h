// libqor: readings, word marks and part-of-speech codes for Japanese text, in a program.
//
//   qor::Analyser::open() finds the suite's tables (as its programs do: TBL, the current
//   directory, the installed data directory) and loads them once; one Analyser serves any
//   number of threads. Text is UTF-8 (a byte order mark at its start is skipped); each line
//   is analysed on its own.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

namespace detail {
struct Tables;
}

struct Options {
  std::string tables;           // a directory holding every table; empty: where the programs look
  bool words = true;            // find words (word.dic); false: the characters' chain only
  std::string user_dictionary;  // a CSV file of one's own words (surface,reading[,tag]); empty: none
  // The text is marked up as Aozora Bunko's e-books are: a ruby of kana in 《》 reads the run
  // of kanji before it (吾輩《わがはい》) or what follows ｜ (｜振り仮名《ふりがな》), and is no
  // character or word of the text; the spans stay those of the text given, so a word spans
  // a ruby inside it (承《うけたまわ》る). A word of two kanji or more that a ruby covered
  // reads so wherever it stands later in the same call's text.
  bool aozora = false;
  // The text is HTML or XML: each tag, comment, declaration or character reference (and the
  // content of a title, script, style, textarea or ruby element) is one item of kind 'E' with
  // its text as it is, and the forms write it unchanged; markup a line leaves open (a tag, a
  // comment, a style sheet) goes on in the next.
  bool markup = false;
};

// A value or the reason there is none.
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts
  static Result failure(std::string message) {
    Result r;
    r.error_ = std::move(message);
    return r;
  }
  explicit operator bool() const { return value_.has_value(); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  // Of a temporary, the value itself, so that `for (auto& c : *analyser.analyse(text))`
  // keeps what it walks alive.
  T operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const std::string& error() const { return error_; }  // why there is no value

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

// One character of the text and what the stages found out about it.
struct Character {
  std::string text;     // UTF-8
  std::string reading;  // hiragana (UTF-8), empty when the character has none
  char kind;            // class letter: L kanji, H hiragana, I katakana, E symbol, C ASCII, ...
  char seg;             // '1' a word ends here, '0' bound to the next character, ' ' neither
  char pos;             // part-of-speech code, ' ' for none
  char conj;            // conjugation code, ' ' for none
  std::size_t line;     // from 1
  std::size_t offset;   // of its first byte in the text
  std::size_t length;   // of its bytes in the text
};

// One word of the text, as the word stage cuts it (with Options::words false, at the
// part-of-speech codes and around "。" and "、").
struct Word {
  std::string text;     // UTF-8
  std::string reading;  // hiragana (UTF-8) of its kanji, its other characters as they are
  char pos;             // part-of-speech code of its last character, ' ' for none
  char conj;            // conjugation code of its last character, ' ' for none
  std::size_t line;     // from 1
  std::size_t offset;   // of its first byte in the text
  std::size_t length;   // of its bytes in the text
  // With the word stage (Options::words), what its dictionary says the word is: its class
  // ("noun", "name", "verb", "adjective", "adjectival noun", "adverb", "particle",
  // "auxiliary", "suffix", "prefix", "counter", "conjunction", "interjection", "expression",
  // "pronoun", "prenominal", "numeral"; a word of no dictionary is a "symbol" where it is
  // punctuation or other marks, else a "noun", as a number or a run of katakana), its form ("base", "irrealis", "continuative", "conditional",
  // "volitional", "sound change", "stem"), and its dictionary form with the reading of that
  // (書い: 書く, かく; 食べ: 食べる, たべる), which is the word and its reading where the word is
  // a base form or the dictionary has none. All empty without the word stage.
  std::string word_class;
  std::string form;
  std::string lemma;
  std::string lemma_reading;
};

class Analyser {
 public:
  static Result<Analyser> open(const Options& options = {});

  // Every character of the text, in order; the line ends give none.
  Result<std::vector<Character>> analyse(std::string_view text) const;

  // The words of the text, in order: each line's words are its own, and the line ends give
  // none. A word's reading is its characters' joined, as the words-tsv form gives it.
  Result<std::vector<Word>> words(std::string_view text) const;

  // The text in one of the forms of the suite's programs (see forms()), as UTF-8: each line
  // of the text gives one line of running text, tsv a row per character led by its line,
  // json an object per line.
  Result<std::string> format(std::string_view text, std::string_view form) const;

  // The names of the forms.
  static std::vector<std::string> forms();

 private:
  Analyser(std::shared_ptr<const detail::Tables> tables, bool aozora, bool markup);
  std::shared_ptr<const detail::Tables> tables_;
  bool aozora_, markup_;
};

}  // namespace qor
