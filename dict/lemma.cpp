#include "dict/lemma.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "dict/wordgen.h"

namespace dict {

namespace {

using formats::WordClass;
using formats::WordForm;

// The conjugation classes of EDICT whose forms the dictionary holds (see inflect()).
constexpr std::string_view kVerbTags[] = {"v5u",  "v5u-s", "v5k",  "v5k-s", "v5g",   "v5s",   "v5t",
                                          "v5n",  "v5b",   "v5m",  "v5r",   "v5r-i", "v5aru", "v1",
                                          "v1-s", "vs-s",  "vs-i", "vz",    "vk"};
constexpr std::string_view kAdjectiveTags[] = {"adj-i", "adj-ix"};

// How a dictionary form ends: in one of the u-row kana of the godan classes, in る (ichidan),
// in い (adjectives), in する, ずる or くる.
constexpr std::uint16_t kU = 0x82A4, kKu = 0x82AD, kGu = 0x82AE, kSu = 0x82B7, kTsu = 0x82C2,
                        kNu = 0x82CA, kBu = 0x82D4, kMu = 0x82DE, kRu = 0x82E9, kI = 0x82A2,
                        kZu = 0x82B8;
// する, ずる and くる first: 愛し is 愛する's (EDICT's vs-s), though its 愛す conjugates too.
constexpr std::array<std::array<std::uint16_t, 2>, 13> kEndings = {{{kSu, kRu},
                                                                    {kZu, kRu},
                                                                    {kKu, kRu},
                                                                    {kU, 0},
                                                                    {kKu, 0},
                                                                    {kGu, 0},
                                                                    {kSu, 0},
                                                                    {kTsu, 0},
                                                                    {kNu, 0},
                                                                    {kBu, 0},
                                                                    {kMu, 0},
                                                                    {kRu, 0},
                                                                    {kI, 0}}};
// The most kana a form changes at the end of its base (よう of 食べよう, かっ of 高かっ).
constexpr std::size_t kMostChanged = 3;

// Whether a conjugation class of `tags` makes the form of the base.
bool makes(std::span<const std::string_view> tags, const Codes& base_surface,
           const Codes& base_reading, std::span<const std::uint16_t> surface,
           std::span<const std::uint16_t> reading, WordForm form) {
  for (const std::string_view tag : tags) {
    for (const Inflected& f : inflect(base_surface, base_reading, tag)) {
      if (f.form == form && std::ranges::equal(f.surface, surface) &&
          std::ranges::equal(f.reading, reading)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::optional<Lemma> lemma_of(const formats::WordDictionary& dictionary,
                              std::span<const std::uint16_t> surface,
                              std::span<const std::uint16_t> reading, WordClass word_class,
                              WordForm form) {
  const bool verb = word_class == WordClass::verb;
  if ((!verb && word_class != WordClass::adjective) || surface.empty()) return std::nullopt;
  if (form == WordForm::base) {
    // The convention's words of する's forms with their て or た (して, した) are verbs in no
    // form of the dictionary's: a stem and the ending.
    constexpr std::uint16_t kTa = 0x82BD, kDa = 0x82BE, kTe = 0x82C4, kDe = 0x82C5;
    const std::uint16_t last = surface.back();
    if (!verb || surface.size() < 2 || reading.size() < 2 || reading.back() != last ||
        (last != kTa && last != kDa && last != kTe && last != kDe)) {
      return std::nullopt;
    }
    const auto stem = surface.first(surface.size() - 1);
    const auto said = reading.first(reading.size() - 1);
    if (auto l = lemma_of(dictionary, stem, said, word_class, WordForm::continuative)) return l;
    return lemma_of(dictionary, stem, said, word_class, WordForm::sound_change);
  }
  Codes candidate;
  // (A form may change all of its kana: し of する.)
  for (std::size_t changed = 0; changed <= kMostChanged && changed <= surface.size(); ++changed) {
    // Only kana change: the kanji of the stem stay (来 of 来る is the one kanji a form reads
    // otherwise, and stays too).
    if (changed > 0 && !is_kana(surface[surface.size() - changed])) break;
    for (const auto& ending : kEndings) {
      candidate.assign(surface.begin(), surface.end() - static_cast<long>(changed));
      for (const std::uint16_t c : ending) {
        if (c != 0) candidate.push_back(c);
      }
      if (candidate.size() < 2) continue;  // no dictionary form is one kana
      std::optional<Lemma> found;
      dictionary.prefixes(
          candidate, [&](std::size_t length, std::span<const formats::WordEntry> entries) {
            if (found || length != candidate.size()) return;
            for (const formats::WordEntry& e : entries) {
              if (e.word_class != word_class || e.form != WordForm::base) continue;
              const auto r = dictionary.reading(e);
              const Codes base_reading(r.begin(), r.end());
              const bool made =
                  verb ? makes(kVerbTags, candidate, base_reading, surface, reading, form)
                       : makes(kAdjectiveTags, candidate, base_reading, surface, reading, form);
              if (made) {
                found = Lemma{candidate, base_reading};
                return;
              }
            }
          });
      if (found) return found;
    }
  }
  return std::nullopt;
}

}  // namespace dict
