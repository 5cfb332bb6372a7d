// What mkworddic makes of its sources: EDICT's tags as a word class and flags, the inflected
// forms of verbs and adjectives, segment.tbl's words, enamdict's kinds of name, skkdic's ranks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dict/align.h"
#include "dict/edict.h"
#include "dict/kana.h"
#include "formats/word_dictionary.h"

namespace dict {

// What an EDICT line says of its word: the class of its first sense (of the first sense that
// has a part of speech), its flags, and every conjugation tag of its senses (v5k, v1, adj-i,
// ...), each of which gives the word's forms.
struct WordTagging {
  formats::WordClass word_class = formats::WordClass::noun;
  std::uint8_t flags = 0;
  // Whether the odd spelling is only the kanji's (oK, iK, io): the word's kana spelling is then
  // a plain one (為る is outdated, する is not).
  bool odd_kanji_only = false;
  std::vector<std::string> conjugations;
  std::uint8_t senses = 0;  // how many senses the line gives
  std::uint16_t tags = 0;   // formats::WordTag bits
};
WordTagging tagging(const EdictLine& line);
// The class a part-of-speech tag gives, or none for tags that are no part of speech.
std::optional<formats::WordClass> tag_class(std::string_view tag);
// Whether a tag conjugates, and which class its forms have (verb or adjective).
std::optional<formats::WordClass> conjugation_class(std::string_view tag);

// One form of a conjugating word.
struct Inflected {
  Codes surface, reading;  // reading in hiragana
  formats::WordForm form;
  bool potential = false;  // a form of the potential verb made from a godan verb (外せる)
};
// The base form and the stems a conjugation tag gives a word (`reading` in hiragana); none when
// the word does not end as the tag says (a v5k that does not end in く).
std::vector<Inflected> inflect(const Codes& surface, const Codes& reading, std::string_view tag);

// The shares of a form, from those of its base: the characters of the stem keep theirs, each
// kana of the ending takes one. None when they would not sum to the form's reading.
std::optional<std::vector<std::uint8_t>> form_shares(const Codes& base_surface,
                                                     const std::vector<std::uint8_t>& base_shares,
                                                     const Inflected& form);

// A word of segment.tbl: the word and the class its first pattern's part of speech gives.
// None when the line is no segment.tbl line.
struct TableWord {
  Codes word;
  formats::WordClass word_class;
};
std::optional<TableWord> segment_word(std::string_view sjis_line);

// Whether an enamdict line is a name the word dictionary takes: surnames, given names, the full
// names of people of three characters or more, places, stations, unclassified, and the names
// of companies, organisations, products and works of two characters or more with a kanji.
bool wanted_name(const EdictLine& line);

// skkdic's candidates, by reading: the okuri-nasi keys are readings ("かんじ"), the okuri-ari
// keys a stem's reading and the first letter of its okurigana ("よm").
class SkkRanks {
 public:
  // Adds one line (Shift-JIS); false when it is no SKK line. Comments are ignored.
  bool add_line(std::string_view sjis_line);
  // 1 + the place of `surface` among the candidates of `reading`, 0 when not listed; at most
  // 255. A word whose surface ends in kana after a kanji is looked up as okuri-ari.
  std::uint8_t rank(const Codes& surface, const Codes& reading) const;
  std::size_t size() const { return by_key_.size(); }

 private:
  std::unordered_map<std::string, std::vector<std::string>> by_key_;
};

}  // namespace dict
