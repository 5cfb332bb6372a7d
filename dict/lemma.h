// The dictionary form of a word that the word stage found as a form of a verb or an adjective
// (書い 書く, 食べ 食べる, 来 き 来る, し する, 高かっ 高い): what a learner looks up and what
// a search index files the word under.
#pragma once

#include <optional>
#include <span>

#include "dict/kana.h"
#include "formats/word_dictionary.h"

namespace dict {

struct Lemma {
  Codes surface;
  Codes reading;  // hiragana
};

// The base form of the dictionary whose conjugation gives `surface` read `reading` (hiragana)
// as a `word_class` word in `form`: of the verbs and adjectives in base form whose spelling
// ends where the form's does, the one some conjugation class of EDICT's makes the form of.
// A verb in base form that ends in the て or た of a stem before it (して, した: words of
// their own in the convention the word stage cuts by) is that stem's. None for other base
// forms, for other classes, and where the dictionary has no such word.
std::optional<Lemma> lemma_of(const formats::WordDictionary& dictionary,
                              std::span<const std::uint16_t> surface,
                              std::span<const std::uint16_t> reading, formats::WordClass word_class,
                              formats::WordForm form);

}  // namespace dict
