// mkworddic: reads KANJIDIC, EDICT, compdic, enamdict, skkdic and segment.tbl, writes word.dic.
#include "dict/mkworddic.h"

#include <unistd.h>

#include <map>

#include "dict/euc.h"
#include "dict/kanjidic.h"
#include "dict/mkworddic_messages.h"
#include "dict/source.h"
#include "platform/exit.h"
#include "platform/io.h"
#include "sjislib/sjislib.h"

namespace dict::worddic {

using formats::WordClass;
using formats::WordForm;
using formats::WordSpec;

namespace {

// Collects words from several sources into one list in which surface, reading, class and form
// together make an entry unique, then writes that list with the kanji readings as word.dic. run
// loads the kanji tables and the SKK ranks first, because WordBuilder splits readings over kanji
// and looks up ranks while it adds. Ordinary words go in before names, since a name whose surface
// is already a word is turned away. weigh_readings needs the complete list, so it runs after the
// last add and before take.
std::string key_of(const WordSpec& w) {
  std::string k;
  for (std::uint16_t c : w.surface) put_code(k, c);
  k.push_back('\0');
  for (std::uint16_t c : w.reading) put_code(k, c);
  k.push_back('\0');
  k.push_back(static_cast<char>(w.word_class));
  k.push_back(static_cast<char>(w.form));
  return k;
}

// Turns codes into a string that can serve as a hash key; the surface maps and sets here are keyed
// by it.
std::string bytes_of(const Codes& c) {
  std::string s;
  for (std::uint16_t x : c) put_code(s, x);
  return s;
}

// Flags that hold of an entry only when they hold of every source line that gives it: a word
// one line marks as an odd spelling is no odd spelling when another line gives it plainly.
constexpr std::uint8_t kOnlyWhenAll =
    formats::kIrregular | formats::kKanaSpelling | formats::kFromNames | formats::kSpecialReading;

// Whether a surface holds a character past the kana and symbols (a kanji, or a character of
// the extensions after them).
bool holds_kanji(const Codes& c) {
  return std::any_of(c.begin(), c.end(), [](std::uint16_t x) { return x > 0x889E; });
}

bool inflects(WordClass c) { return c == WordClass::verb || c == WordClass::adjective; }

// A word by its surface and reading, for the passes that look one up by both.
std::string spelling_key(const Codes& surface, const Codes& reading) {
  return bytes_of(surface) + '\t' + bytes_of(reading);
}

// all_of is true of an empty range, so the empty reading has to be refused separately.
bool all_kana(const Codes& c) { return !c.empty() && std::all_of(c.begin(), c.end(), is_kana); }

// The reading of a line: what it gives in brackets, else the word itself (a kana word), in
// hiragana; the punctuation of a kana word is not read (アクセラレーテッド・コンピューティング).
Codes reading_of(const EdictLine& line) {
  if (line.has_reading) return to_hiragana(line.reading);
  // Codes 0x8140 to 0x81FC are left out unless they are kana or lie in 0x8152 to 0x815A. Other
  // characters that are not kana stay in, so that all_kana then rejects the line.
  Codes r;
  for (std::uint16_t c : line.surface)
    if (is_kana(c) || !(c >= 0x8140 && c <= 0x81FC && !(c >= 0x8152 && c <= 0x815A)))
      r.push_back(kata_to_hira(c));
  return r;
}

// Whether one of a kanji's readings (KANJIDIC's kana) is a reading in hiragana.
bool holds_reading(const std::vector<Reading>& list, const Codes& reading) {
  return std::any_of(list.begin(), list.end(),
                     [&](const Reading& r) { return to_hiragana(r.kana) == reading; });
}

// Whether a reading ends with another.
bool ends_with(const Codes& r, const Codes& end) {
  return r.size() >= end.size() &&
         std::equal(end.begin(), end.end(), r.end() - static_cast<long>(end.size()));
}

// Calls `count(compound, i)` for each word of `words` of three characters or more (a base form,
// not from the names) spelt as a word and one of the spellings `ends` maps, `tail` characters
// long, where that word's reading starts the compound's; `i` runs over what `ends` maps the
// spelling to. The compounds that say how a spelling is read after a word.
template <typename Count>
void each_compound(const std::vector<WordSpec>& words, std::size_t tail,
                   const std::unordered_map<std::string, std::vector<std::size_t>>& ends,
                   Count count) {
  const auto counted = [](const WordSpec& w) {
    return w.form == WordForm::base && !(w.flags & formats::kFromNames);
  };
  const auto first_word = [&](const WordSpec& w) {
    return bytes_of(Codes(w.surface.begin(), w.surface.end() - static_cast<long>(tail)));
  };
  std::vector<std::pair<const WordSpec*, const std::vector<std::size_t>*>> compounds;
  std::unordered_set<std::string> firsts;
  for (const WordSpec& w : words) {
    if (!counted(w) || w.surface.size() < 3) continue;
    const auto found =
        ends.find(bytes_of(Codes(w.surface.end() - static_cast<long>(tail), w.surface.end())));
    if (found == ends.end()) continue;
    compounds.push_back({&w, &found->second});
    firsts.insert(first_word(w));
  }
  std::unordered_map<std::string, std::vector<const Codes*>> readings;  // of those first words
  for (const WordSpec& w : words) {
    if (!counted(w)) continue;
    std::string key = bytes_of(w.surface);
    if (firsts.count(key) != 0) readings[std::move(key)].push_back(&w.reading);
  }
  for (const auto& compound : compounds) {
    const WordSpec* w = compound.first;
    const auto word = readings.find(first_word(*w));
    if (word == readings.end() ||
        std::none_of(word->second.begin(), word->second.end(), [&](const Codes* r) {
          return r->size() < w->reading.size() &&
                 std::equal(r->begin(), r->end(), w->reading.begin());
        })) {
      continue;
    }
    for (const std::size_t i : *compound.second) count(*w, i);
  }
}

}  // namespace

// skk may be null, and then words get rank 0. Otherwise it is kept as a pointer and must outlive
// the builder.
WordBuilder::WordBuilder(const KanjiTable& kanji, const KanjiTable& names, const SkkRanks* skk)
    : kanji_(lookup_in(kanji)), names_lookup_(lookup_in(names)), skk_(skk) {}

std::size_t WordBuilder::add(WordSpec word, std::optional<std::size_t> base, bool potential) {
  const std::string key = key_of(word);
  const auto [it, fresh] = index_.try_emplace(key, words_.size());
  if (fresh) {
    if (word.form != WordForm::base) ++forms_;
    if (word.rank != 0) ++ranked_;
    base_.push_back(base.value_or(words_.size()));
    potential_.push_back(potential);
    words_.push_back(std::move(word));
    return words_.size() - 1;
  }
  WordSpec& old = words_[it->second];
  // A potential only fills a gap: where the dictionary has the entry (開ける ひらける beside
  // 開く's potential) it is the dictionary's, and a potential adds nothing to it.
  // So does a common word's spelling in kana entered for text written in kana (see add_word):
  // where a source has the kana word itself (いっぱい, the kana spelling of 一杯), it is that.
  const bool kana_text = (word.tags & formats::kKanaText) != 0;
  if (potential || (kana_text && !(old.tags & formats::kKanaText))) return it->second;
  if (potential_[it->second] || (!kana_text && (old.tags & formats::kKanaText))) {
    if (old.rank != 0) --ranked_;
    if (word.rank != 0) ++ranked_;
    old = std::move(word);
    base_[it->second] = base.value_or(it->second);
    potential_[it->second] = false;
    return it->second;
  }
  old.senses = std::max(old.senses, word.senses);
  old.tags |= word.tags;
  old.flags = static_cast<std::uint8_t>(((old.flags | word.flags) & ~kOnlyWhenAll) |
                                        (old.flags & word.flags & kOnlyWhenAll));
  if (old.rank == 0 && word.rank != 0) {
    old.rank = word.rank;
    ++ranked_;
  }
  return it->second;
}

void WordBuilder::weigh_readings() {
  // The words by surface: every word (not its forms) whose surface holds a kanji.
  std::unordered_map<std::string, std::vector<std::size_t>> by_surface;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const WordSpec& w = words_[i];
    if (base_[i] != i || w.form != WordForm::base || (w.flags & formats::kFromNames)) continue;
    if (!holds_kanji(w.surface)) continue;
    by_surface[bytes_of(w.surface)].push_back(i);
  }
  auto contains = [](const Codes& hay, const Codes& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
  };
  std::vector<unsigned> held(words_.size(), 0);
  constexpr std::size_t kLongestPart = 6;
  for (const auto& [surface, longer] : by_surface) {
    for (const std::size_t l : longer) {
      const WordSpec& w = words_[l];
      // Set phrases and sayings, four-character idioms among them, keep the readings of older
      // and literary speech (明日は我が身, 今日明日 あす): the words that hold a noun say how it
      // is read today. A verb lives in phrases (風呂に入る, 気に入る), which count for it.
      const bool phrase = (w.flags & formats::kPhrase) || w.word_class == WordClass::expression ||
                          (w.tags & formats::kSaying);
      for (std::size_t from = 0; from < w.surface.size(); ++from) {
        for (std::size_t n = 1; n <= kLongestPart && from + n <= w.surface.size(); ++n) {
          if (n == w.surface.size()) continue;
          const Codes part(w.surface.begin() + static_cast<long>(from),
                           w.surface.begin() + static_cast<long>(from + n));
          const auto it = by_surface.find(bytes_of(part));
          if (it == by_surface.end()) continue;
          for (const std::size_t p : it->second) {
            if (phrase && !inflects(words_[p].word_class)) continue;
            if (contains(w.reading, words_[p].reading)) ++held[p];
          }
        }
      }
    }
  }
  // A name is weighed by the longer names that start with it read as it is: enamdict's full
  // names and places (井上靖 いのうえやすし, 清水町 しみずちょう) say which of a family name's
  // many readings people bear (井上 いのうえ far more than いがみ).
  std::unordered_map<std::string, std::vector<std::size_t>> names_by_surface;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const WordSpec& w = words_[i];
    if (base_[i] == i && (w.flags & formats::kFromNames) && holds_kanji(w.surface)) {
      names_by_surface[bytes_of(w.surface)].push_back(i);
    }
  }
  std::vector<unsigned> borne(words_.size(), 0);  // by the full names that end with it
  for (std::size_t l = 0; l < words_.size(); ++l) {
    const WordSpec& w = words_[l];
    if (base_[l] != l || !(w.flags & formats::kFromNames)) continue;
    for (std::size_t n = 1; n < w.surface.size() && n <= kLongestPart; ++n) {
      const Codes part(w.surface.begin(), w.surface.begin() + static_cast<long>(n));
      const auto it = names_by_surface.find(bytes_of(part));
      if (it == names_by_surface.end()) continue;
      for (const std::size_t p : it->second) {
        const Codes& r = words_[p].reading;
        if (r.size() < w.reading.size() && std::equal(r.begin(), r.end(), w.reading.begin())) {
          ++held[p];
        }
      }
    }
    // And a given name by the full names of people that end with it read as it is, the
    // family name before it read as enamdict reads it: 山田雅人 やまだまさと says 雅人 is far
    // more often まさと than がじん, 智子 ともこ more than ちこ. (The family name must be read
    // out exactly: that a full name's reading merely ends in ちこ says nothing.) People who
    // bear the name say how it is read better than longer names that start with it do (美咲希
    // みさき, 美咲子 みさこ are names of their own, read 美咲 みさ): where any full name ends
    // with a name, these alone weigh its readings.
    const bool full = full_names_.count(l) != 0;
    for (std::size_t n = 1; full && n < w.surface.size() && w.surface.size() - n <= kLongestPart;
         ++n) {
      const auto family = names_by_surface.find(
          bytes_of(Codes(w.surface.begin(), w.surface.begin() + static_cast<long>(n))));
      const auto given = names_by_surface.find(
          bytes_of(Codes(w.surface.begin() + static_cast<long>(n), w.surface.end())));
      if (family == names_by_surface.end() || given == names_by_surface.end()) continue;
      for (const std::size_t p : given->second) {
        const Codes& r = words_[p].reading;
        if (r.size() >= w.reading.size() ||
            !std::equal(r.begin(), r.end(), w.reading.end() - static_cast<long>(r.size()))) {
          continue;
        }
        const auto read_before = [&](std::size_t f) {
          const Codes& fr = words_[f].reading;
          return fr.size() + r.size() == w.reading.size() &&
                 std::equal(fr.begin(), fr.end(), w.reading.begin());
        };
        if (std::any_of(family->second.begin(), family->second.end(), read_before)) ++borne[p];
      }
    }
  }
  for (const auto& [surface, readings] : names_by_surface) {
    if (std::none_of(readings.begin(), readings.end(), [&](std::size_t p) { return borne[p] > 0; }))
      continue;
    for (const std::size_t p : readings) held[p] = borne[p];
  }
  // Where KANJIDIC lists each kanji's share among the kanji's readings of its kind: it lists
  // the ordinary readings first (行 い.く before ゆ.く, 勝 か.つ before まさ.る).
  auto order = [&](const WordSpec& w) {
    int sum = 0;
    std::size_t at = 0;
    for (std::size_t k = 0; k < w.surface.size() && k < w.shares.size(); ++k) {
      const std::size_t n = w.shares[k] & formats::kShareLength;
      const KanjiReadings* known = kanji_(w.surface[k]);
      if (known != nullptr && n > 0 && at + n <= w.reading.size()) {
        const Codes share(w.reading.begin() + static_cast<long>(at),
                          w.reading.begin() + static_cast<long>(at + n));
        const auto& list = (w.shares[k] & formats::kOnShare) ? known->on : known->kun;
        const auto it = std::find_if(list.begin(), list.end(), [&](const Reading& r) {
          return to_hiragana(r.kana) == share;
        });
        if (it != list.end()) sum += static_cast<int>(std::min<long>(it - list.begin(), 3));
      }
      at += n;
    }
    return std::min(sum, 3);
  };
  // log2 of one more than the count, as a cost of at most 6: a reading many words use is
  // likelier than one few do, and past a few dozen more makes little difference; then the
  // place of its kanji's readings, a little.
  std::vector<int> place(words_.size(), 0);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (base_[i] == i) place[i] = order(words_[i]);
  }
  for (std::size_t i = 0; i < words_.size(); ++i) {
    unsigned n = held[base_[i]] + 1, bits = 0;
    while (n > 1 && bits < 6) {
      n >>= 1;
      ++bits;
    }
    words_[i].bias = static_cast<std::int8_t>(place[base_[i]] - static_cast<int>(bits));
  }
}

std::size_t WordBuilder::yield_to_inflections() {
  constexpr std::uint16_t kTe = 0x82C4, kDe = 0x82C5;
  std::unordered_set<std::string> common_stems;
  for (const WordSpec& w : words_) {
    const bool before_te = w.form == WordForm::sound_change || w.form == WordForm::continuative ||
                           w.form == WordForm::stem;
    if (inflects(w.word_class) && before_te && (w.flags & formats::kPriority)) {
      common_stems.insert(bytes_of(w.surface));
    }
  }
  // The common nouns that take する, with their readings: 説明し, 指示さ and 指示す are
  // first of all such a noun and a form of する (説明します, 指示された).
  std::unordered_map<std::string, std::vector<Codes>> suru_nouns;
  for (const WordSpec& w : words_) {
    if (w.word_class == WordClass::noun && w.form == WordForm::base &&
        (w.flags & formats::kPriority) && (w.tags & formats::kTakesSuru)) {
      suru_nouns[bytes_of(w.surface)].push_back(w.reading);
    }
  }
  const auto spelt_as_suru = [&](const WordSpec& w) {
    const std::uint16_t last = w.surface.empty() ? 0 : w.surface.back();
    // さ, し, す, せ and そ: the kana a form of する starts with.
    if (w.surface.size() < 2 || last < 0x82B3 || last > 0x82BB || (last & 1) == 0) return false;
    const auto noun = suru_nouns.find(bytes_of(Codes(w.surface.begin(), w.surface.end() - 1)));
    if (noun == suru_nouns.end()) return false;
    // Read as the noun and する anyway (愛し あいし), the word takes nothing from them.
    const Codes said(w.reading.begin(), w.reading.end() - 1);
    return std::find(noun->second.begin(), noun->second.end(), said) == noun->second.end();
  };
  std::size_t marked = 0;
  for (WordSpec& w : words_) {
    if ((w.flags & formats::kPriority) || w.word_class == WordClass::auxiliary) continue;
    bool yields = spelt_as_suru(w);
    if (!yields && !inflects(w.word_class) && w.surface.size() >= 2 &&
        (w.surface.back() == kTe || w.surface.back() == kDe)) {
      yields = common_stems.count(bytes_of(Codes(w.surface.begin(), w.surface.end() - 1))) != 0;
    }
    if (!yields) continue;
    w.flags |= formats::kIrregular;
    ++marked;
  }
  return marked;
}

std::size_t WordBuilder::yield_potentials() {
  std::unordered_set<std::string> verbs;  // surface and form of every verb of the sources
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const WordSpec& w = words_[i];
    if (!potential_[i] && w.word_class == WordClass::verb) {
      verbs.insert(bytes_of(w.surface) + static_cast<char>(w.form));
    }
  }
  constexpr std::uint16_t kRu = 0x82E9;
  const auto irrealis = static_cast<char>(WordForm::irrealis);
  // The potential of 包まる is 包ま and the forms of れる, as 包む's passive is.
  const auto passive_spelling = [&](const WordSpec& base) {
    if (base.surface.size() < 2 || base.surface.back() != kRu) return false;
    const Codes stem(base.surface.begin(), base.surface.end() - 1);
    return verbs.count(bytes_of(stem) + irrealis) != 0;
  };
  std::size_t marked = 0;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    WordSpec& w = words_[i];
    if (!potential_[i]) continue;
    if (!verbs.count(bytes_of(w.surface) + static_cast<char>(w.form)) &&
        !passive_spelling(words_[base_[i]])) {
      continue;
    }
    w.flags |= formats::kIrregular;
    ++marked;
  }
  return marked;
}

std::size_t WordBuilder::suffix_readings() {
  std::unordered_map<std::string, std::uint8_t> nouns;  // and their flags
  std::unordered_set<std::string> suffixes;
  for (const WordSpec& w : words_) {
    if (w.form != WordForm::base) continue;
    if (w.word_class == WordClass::noun) nouns[spelling_key(w.surface, w.reading)] |= w.flags;
    if (w.word_class == WordClass::suffix) suffixes.insert(spelling_key(w.surface, w.reading));
  }
  std::size_t marked = 0;
  for (WordSpec& w : words_) {
    if (w.word_class != WordClass::noun || w.form != WordForm::base || w.surface.size() != 1 ||
        w.reading.empty() || (w.flags & formats::kFromNames)) {
      continue;
    }
    const KanjiReadings* known = kanji_(w.surface.front());
    if (known == nullptr || suffixes.count(spelling_key(w.surface, w.reading)) != 0) continue;
    const bool only_as_suffix =
        std::find(known->suffix_only.begin(), known->suffix_only.end(), w.reading) !=
        known->suffix_only.end();
    // The word of the plain reading, voiced (版 ばん beside はん): the voicing is a compound's.
    const std::uint16_t plain = unvoiced(w.reading.front());
    Codes said = w.reading;
    if (plain != 0) said.front() = plain;
    const auto plain_word = plain != 0 ? nouns.find(spelling_key(w.surface, said)) : nouns.end();
    const bool voiced =
        plain_word != nouns.end() && !holds_reading(known->on, w.reading) &&
        !holds_reading(known->kun, w.reading);
    if (!only_as_suffix && !voiced) continue;
    w.word_class = WordClass::suffix;
    ++marked;
    // Voiced, it is the plain reading's word in a compound, and as common; and only after a
    // word is it said so (同じ服 is ふく, not ぶく).
    if (plain_word != nouns.end()) w.flags |= plain_word->second & formats::kPriority;
    if (voiced) w.tags |= formats::kVoicedSuffix;
  }
  // A reading KANJIDIC gives a kanji only as a suffix, the voiced reading of a noun of the
  // kanji that EDICT has (日 -び beside 日 ひ), is that noun as compounds say it after another
  // word (更新日 こうしんび, 特売日 とくばいび), as common as the noun, where EDICT lacks it and
  // its compounds of a word and the kanji say it so more often than by the kanji's Chinese
  // readings (誕生日 たんじょうび, 記念日 きねんび beside 休業日: 91 to 42 in EDICT; not 金 がね,
  // 26 to 163 against 料金 and 賞金's きん).
  // So is the voiced reading of a common noun of the kanji's native reading that KANJIDIC
  // does not list (話 ばなし of はなし, 袋 ぶくろ of ふくろ), where those compounds say it so more
  // often than by the plain reading and twice as often as by the kanji's Chinese readings
  // (作り話, 世間話 ばなし: 61 to 7 and 2; not 先 ざき: 取引先 says さき).
  std::vector<WordSpec> voiced_nouns;
  std::vector<bool> from_kun;  // beside voiced_nouns: a voicing of the noun's own reading
  for (const WordSpec& w : words_) {
    if (w.word_class != WordClass::noun || w.form != WordForm::base || w.surface.size() != 1 ||
        w.reading.empty() || (w.flags & formats::kFromNames)) {
      continue;
    }
    const KanjiReadings* known = kanji_(w.surface.front());
    if (known == nullptr) continue;
    std::vector<Codes> candidates = known->suffix_only;
    const std::size_t listed = candidates.size();
    if ((w.flags & formats::kPriority) && !(w.flags & formats::kSpecialReading)) {
      for (const Voicing& v : kVoicing) {
        if (v.plain != w.reading.front()) continue;
        Codes said = w.reading;
        said.front() = v.voiced;
        if (!holds_reading(known->on, w.reading) && !holds_reading(known->on, said) &&
            std::find(candidates.begin(), candidates.end(), said) == candidates.end()) {
          candidates.push_back(said);
        }
      }
    }
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      const Codes& suffix = candidates[c];
      if (suffix.size() != w.reading.size() || unvoiced(suffix.front()) != w.reading.front() ||
          !std::equal(suffix.begin() + 1, suffix.end(), w.reading.begin() + 1) ||
          nouns.count(spelling_key(w.surface, suffix)) != 0 ||
          suffixes.count(spelling_key(w.surface, suffix)) != 0) {
        continue;
      }
      from_kun.push_back(c >= listed);
      WordSpec voiced = w;
      voiced.reading = suffix;
      voiced.word_class = WordClass::suffix;
      voiced.flags = static_cast<std::uint8_t>(w.flags & formats::kPriority);
      voiced.rank = 0;
      voiced.senses = 0;
      voiced.tags = formats::kSuffixSense | formats::kCompoundVoicing;
      suffixes.insert(spelling_key(w.surface, suffix));
      voiced_nouns.push_back(std::move(voiced));
    }
  }
  if (voiced_nouns.empty()) return marked;
  // One pass over the compounds of a word and one of these kanji, each counted for the kanji's
  // voiced reading, its plain one or its Chinese readings as the compound's reading ends.
  std::unordered_map<std::string, std::vector<std::size_t>> by_kanji;  // into voiced_nouns
  for (std::size_t i = 0; i < voiced_nouns.size(); ++i) {
    by_kanji[bytes_of(Codes(1, voiced_nouns[i].surface.front()))].push_back(i);
  }
  std::vector<int> voiced(voiced_nouns.size(), 0), chinese(voiced_nouns.size(), 0),
      plain(voiced_nouns.size(), 0);
  each_compound(words_, 1, by_kanji, [&](const WordSpec& w, std::size_t i) {
    const KanjiReadings* known = kanji_(voiced_nouns[i].surface.front());
    Codes unvoiced_reading = voiced_nouns[i].reading;
    unvoiced_reading.front() = unvoiced(unvoiced_reading.front());
    if (ends_with(w.reading, voiced_nouns[i].reading)) {
      ++voiced[i];
    } else if (ends_with(w.reading, unvoiced_reading)) {
      ++plain[i];
    } else if (std::any_of(known->on.begin(), known->on.end(), [&](const Reading& r) {
                 return ends_with(w.reading, to_hiragana(r.kana));
               })) {
      ++chinese[i];
    }
  });
  std::vector<WordSpec> kept;
  for (std::size_t i = 0; i < voiced_nouns.size(); ++i) {
    // (One that KANJIDIC does not list is entered on a wider margin: 寺 でら, 6 to 5 against the
    // じ of temples' names, is not.)
    if (voiced[i] > chinese[i] * (from_kun[i] ? 2 : 1) && (!from_kun[i] || voiced[i] > plain[i])) {
      kept.push_back(std::move(voiced_nouns[i]));
    }
  }
  voiced_nouns.swap(kept);
  for (WordSpec& w : voiced_nouns) add(std::move(w));
  return marked + voiced_nouns.size();
}

std::size_t WordBuilder::compound_voicings() {
  // The candidates: the voiced reading of each common noun of two kanji, by its spelling.
  std::unordered_set<std::string> spelt;  // spelling and reading of every word
  for (const WordSpec& w : words_) spelt.insert(spelling_key(w.surface, w.reading));
  std::vector<WordSpec> candidates;
  std::unordered_map<std::string, std::vector<std::size_t>> by_spelling;
  for (const WordSpec& w : words_) {
    if (w.word_class != WordClass::noun || w.form != WordForm::base || w.surface.size() != 2 ||
        !is_kanji(w.surface[0]) || !is_kanji(w.surface[1]) || w.reading.empty() ||
        !(w.flags & formats::kPriority) || (w.flags & (formats::kFromNames | formats::kIrregular))) {
      continue;
    }
    for (const Voicing& v : kVoicing) {
      if (v.plain != w.reading.front()) continue;
      WordSpec voiced = w;
      voiced.reading.front() = v.voiced;
      if (spelt.count(spelling_key(voiced.surface, voiced.reading)) != 0) break;
      voiced.word_class = WordClass::suffix;
      voiced.flags = formats::kPriority;
      voiced.rank = 0;
      voiced.senses = 0;
      voiced.tags = formats::kSuffixSense | formats::kCompoundVoicing;
      by_spelling[bytes_of(voiced.surface)].push_back(candidates.size());
      candidates.push_back(std::move(voiced));
      break;
    }
  }
  if (candidates.empty()) return 0;
  // The compounds of a word and one of these nouns, each counted for its voiced reading and
  // its plain one as the compound's reading ends (past the first word's kana).
  std::vector<int> voiced(candidates.size(), 0), plain(candidates.size(), 0);
  each_compound(words_, 2, by_spelling, [&](const WordSpec& w, std::size_t i) {
    Codes said = candidates[i].reading;
    said.front() = unvoiced(said.front());
    if (w.reading.size() > said.size() && ends_with(w.reading, candidates[i].reading)) ++voiced[i];
    if (w.reading.size() > said.size() && ends_with(w.reading, said)) ++plain[i];
  });
  std::size_t entered = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (voiced[i] < 3 || voiced[i] <= plain[i]) continue;
    add(std::move(candidates[i]));
    ++entered;
  }
  return entered;
}

std::size_t WordBuilder::sound_change_suru() {
  constexpr std::uint16_t kSu = 0x82B7, kRu = 0x82E9, kSmallTsu = 0x82C1;  // す る っ
  constexpr std::uint16_t kTsu = 0x82C2, kKu = 0x82AD, kChi = 0x82BF;       // つ く ち
  std::unordered_map<std::uint16_t, std::vector<const Codes*>> nouns;  // common, of one kanji
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const WordSpec& w = words_[i];
    if (base_[i] == i && w.word_class == WordClass::noun && w.form == WordForm::base &&
        w.surface.size() == 1 && (w.flags & formats::kPriority) &&
        !(w.flags & formats::kFromNames)) {
      nouns[w.surface[0]].push_back(&w.reading);
    }
  }
  std::vector<char> raised(words_.size(), 0);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const WordSpec& w = words_[i];
    if (base_[i] != i || w.word_class != WordClass::verb || w.surface.size() != 3 ||
        !is_kanji(w.surface[0]) || w.surface[1] != kSu || w.surface[2] != kRu ||
        (w.flags & (formats::kPriority | formats::kFromNames)) || w.reading.size() < 4) {
      continue;
    }
    const auto found = nouns.find(w.surface[0]);
    if (found == nouns.end()) continue;
    const std::size_t stem = w.reading.size() - 2;  // the noun's kana before する
    if (w.reading[stem - 1] != kSmallTsu) continue;
    raised[i] = std::any_of(found->second.begin(), found->second.end(), [&](const Codes* r) {
      const std::uint16_t last = r->empty() ? 0 : r->back();
      return r->size() == stem && (last == kTsu || last == kKu || last == kChi) &&
             std::equal(r->begin(), r->end() - 1, w.reading.begin());
    });
  }
  std::size_t made = 0;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (!raised[base_[i]]) continue;
    words_[i].flags |= formats::kPriority;
    ++made;
  }
  return made;
}

std::size_t WordBuilder::voiced_suffixes() {
  // Spelling and reading of the common nouns, of the suffixes, and of any common word.
  std::unordered_set<std::string> common_nouns, suffixes, common;
  for (const WordSpec& w : words_) {
    const std::string key = spelling_key(w.surface, w.reading);
    const bool priority = (w.flags & formats::kPriority) != 0;
    if (priority && w.word_class == WordClass::noun && w.form == WordForm::base) {
      common_nouns.insert(key);
    }
    if (w.word_class == WordClass::suffix) suffixes.insert(key);
    if (priority) common.insert(key);
  }
  std::size_t marked = 0;
  for (WordSpec& w : words_) {
    if (w.word_class != WordClass::suffix || w.form != WordForm::base || w.surface.size() < 2 ||
        w.reading.empty() || !holds_kanji(w.surface) ||
        (w.flags & (formats::kPriority | formats::kFromNames | formats::kIrregular))) {
      continue;
    }
    const std::uint16_t plain = unvoiced(w.reading.front());
    if (plain == 0) continue;
    Codes said = w.reading;
    said.front() = plain;
    const std::string key = spelling_key(w.surface, said);
    if (common_nouns.count(key) == 0 && (suffixes.count(key) == 0 || common.count(key) == 0)) {
      continue;
    }
    w.flags |= formats::kPriority;
    ++marked;
  }
  return marked;
}

std::size_t WordBuilder::voiced_endings() {
  std::size_t added = 0;
  for (const auto& [surface, tagging] : voiced_endings_) {
    if (!word_surfaces_.insert(bytes_of(surface)).second) continue;
    add_spelling(surface, surface, tagging, 0);
    ++added;
  }
  voiced_endings_.clear();
  return added;
}

std::size_t WordBuilder::polite_stems() {
  std::unordered_set<std::string> added;
  for (auto& [stem, tagging] : polite_stems_) {
    if (word_surfaces_.count(bytes_of(stem)) != 0) continue;
    const Shares shares = word_shares(stem, stem, kanji_);
    add({stem, stem, shares.share, WordClass::verb,
         static_cast<std::uint8_t>(tagging.flags & ~formats::kPhrase), WordForm::continuative, 0,
         0, tagging.senses, 0});
    added.insert(bytes_of(stem));
  }
  polite_stems_.clear();
  return added.size();
}

std::size_t WordBuilder::split_noun_adverbs() {
  constexpr std::uint16_t kNi = 0x82C9;
  std::unordered_set<std::string> nouns;  // surface and reading
  for (const WordSpec& w : words_) {
    if (w.word_class == WordClass::noun && w.form == WordForm::base)
      nouns.insert(spelling_key(w.surface, w.reading));
  }
  std::size_t marked = 0;
  for (WordSpec& w : words_) {
    if ((w.word_class != WordClass::adverb && w.word_class != WordClass::conjunction) ||
        w.surface.size() < 2 || w.reading.size() < 2 ||
        w.surface.back() != kNi || w.reading.back() != kNi ||
        !holds_kanji(w.surface)) {
      continue;
    }
    const Codes noun(w.surface.begin(), w.surface.end() - 1);
    const Codes reading(w.reading.begin(), w.reading.end() - 1);
    if (nouns.count(spelling_key(noun, reading)) == 0) continue;
    w.flags |= formats::kPhrase;
    ++marked;
  }
  return marked;
}

std::size_t WordBuilder::spell_without_okurigana() {
  std::unordered_set<std::string> surfaces;
  for (const WordSpec& w : words_) surfaces.insert(bytes_of(w.surface));
  std::vector<WordSpec> found;
  for (const WordSpec& w : words_) {
    if (w.word_class != WordClass::noun || w.form != WordForm::base ||
        (w.flags & formats::kFromNames) || w.surface.empty() || !is_kanji(w.surface.front())) {
      continue;
    }
    WordSpec shorter = w;
    shorter.surface.clear();
    shorter.shares.clear();
    // Kanji, each run of them followed by one kana of a continuative at most, ending in such a
    // kana (取り扱い, 定義済み, 手続き; not 分け前, whose 前 is a noun: 5分前 is 分 / 前): the
    // kana's share joins the kanji's before it.
    bool fits = is_hiragana(w.surface.back());
    for (std::size_t i = 0; i < w.surface.size() && fits; ++i) {
      const std::uint16_t c = w.surface[i];
      if (is_kanji(c)) {
        shorter.surface.push_back(c);
        shorter.shares.push_back(w.shares[i]);
        continue;
      }
      const std::uint8_t joined = static_cast<std::uint8_t>(
          (shorter.shares.back() & formats::kShareLength) + (w.shares[i] & formats::kShareLength));
      fits = is_continuative_ending(c) && is_kanji(w.surface[i - 1]) &&
             joined <= formats::kShareLength;
      if (fits) {
        shorter.shares.back() =
            static_cast<std::uint8_t>((shorter.shares.back() & formats::kOnShare) | joined);
      }
    }
    if (!fits || shorter.surface.size() < 2) continue;
    shorter.flags &= static_cast<std::uint8_t>(
        ~(formats::kPriority | formats::kUsuallyKana | formats::kKanaSpelling));
    // And with its last kana kept, where a kana before it was dropped (取扱い, 差戻し).
    WordSpec last_kept = shorter;
    const std::uint8_t last = w.shares.back() & formats::kShareLength;
    last_kept.shares.back() = static_cast<std::uint8_t>(last_kept.shares.back() - last);
    last_kept.surface.push_back(w.surface.back());
    last_kept.shares.push_back(w.shares.back());
    for (WordSpec* v : {&shorter, &last_kept}) {
      if (v->surface.size() == w.surface.size() || surfaces.count(bytes_of(v->surface)) != 0) {
        continue;
      }
      v->rank = skk_ ? skk_->rank(v->surface, v->reading) : 0;
      found.push_back(*v);
    }
  }
  for (WordSpec& w : found) add(std::move(w));
  return found.size();
}

void WordBuilder::add_spelling(const Codes& surface, const Codes& reading, const WordTagging& t,
                               std::uint8_t extra_flags) {
  const Shares shares = word_shares(surface, reading, kanji_);
  const std::uint8_t flags = static_cast<std::uint8_t>(
      t.flags | extra_flags | (shares.special ? formats::kSpecialReading : 0));
  const std::uint8_t rank = skk_ ? skk_->rank(surface, reading) : 0;
  // する itself, in kana: its forms are told apart from other verbs' (see formats::kSuru).
  const bool suru = std::find(t.conjugations.begin(), t.conjugations.end(), "vs-i") !=
                        t.conjugations.end() &&
                    surface == Codes{0x82B7, 0x82E9};
  const std::uint16_t tags = static_cast<std::uint16_t>(t.tags | (suru ? formats::kSuru : 0));
  const std::size_t base = add({surface, reading, shares.share, t.word_class, flags, WordForm::base,
                                rank, 0, t.senses, tags});
  for (const std::string& tag : t.conjugations) {
    // The forms of an auxiliary written in kana are an auxiliary's, which follows a verb's form
    // and no noun (とく's volitional とこう: ともだちとこうえん is ともだち / と / こうえん). One
    // spelt in kanji is a verb of its own too (初める そめる, whose 初め stands as a noun).
    const WordClass cls = t.word_class == WordClass::auxiliary && !holds_kanji(surface)
                              ? WordClass::auxiliary
                              : *conjugation_class(tag);
    for (Inflected& f : inflect(surface, reading, tag)) {
      // A phrase is the set expression EDICT gives; its potential is another phrase that EDICT
      // does not, and in text the words it is spelt of are the likelier (間に入れる is 間 / に /
      // 入れる いれる, not 間に入る's potential あいだにはいれる).
      if (f.potential && (flags & formats::kPhrase)) continue;
      std::optional<std::vector<std::uint8_t>> s = form_shares(surface, shares.share, f);
      std::uint8_t form_flags = flags;
      // A verb's potential is no word of the dictionary's own: where another verb is spelt the
      // same, that one (開ける あける, not 開く's ひらける).
      if (f.potential) form_flags &= static_cast<std::uint8_t>(~formats::kPriority);
      if (!s) {
        const Shares own = word_shares(f.surface, f.reading, kanji_);
        s = own.share;
        if (own.special) form_flags |= formats::kSpecialReading;
      }
      add({std::move(f.surface), std::move(f.reading), std::move(*s), cls, form_flags, f.form, rank,
           0, t.senses, static_cast<std::uint16_t>(tags & ~formats::kTakesSuru)},
          base, f.potential);
    }
  }
}

void WordBuilder::add_word(const EdictLine& line) {
  const Codes reading = reading_of(line);
  if (line.surface.empty() || !all_kana(reading)) {
    ++skipped_;
    return;
  }
  const WordTagging t = tagging(line);
  word_surfaces_.insert(bytes_of(line.surface));
  if (t.flags & formats::kPriority) common_surfaces_.insert(bytes_of(line.surface));
  add_spelling(line.surface, reading, t, 0);
  const bool kana_surface = std::all_of(line.surface.begin(), line.surface.end(), is_hiragana);
  constexpr std::uint16_t kTa = 0x82BD, kDa = 0x82BE;
  if (!line.senses.empty() && line.senses.front().has("prt") && line.surface.size() >= 2 &&
      line.surface.front() == kTa && kana_surface) {
    Codes voiced = line.surface;
    voiced.front() = kDa;
    voiced_endings_.emplace_back(std::move(voiced), t);
  }
  // The kana a polite phrase is spelt in: its own, or its reading where it is usually written so.
  const Codes& polite = kana_surface ? line.surface : reading;
  constexpr std::uint16_t kI = 0x82A2, kMa = 0x82DC, kSu = 0x82B7;
  if (line.has("exp") && line.has("pol") && (kana_surface || line.has("uk")) &&
      polite.size() >= 4 && polite[polite.size() - 3] == kI &&
      polite[polite.size() - 2] == kMa && polite.back() == kSu) {
    polite_stems_.emplace_back(Codes(polite.begin(), polite.end() - 2), t);
  }
  // a word usually written in kana is also found in kana, as the line gives its reading; so
  // is one with a later sense usually written so (一杯 いっぱい, "a lot": お腹いっぱい), but
  // what makes the word common is its kanji spelling (島 is, しま for "territory" is not)
  if (!line.has_reading || line.reading == line.surface) return;
  WordTagging kana = t;
  if (t.odd_kanji_only) kana.flags &= static_cast<std::uint8_t>(~formats::kIrregular);
  if (!(t.flags & formats::kUsuallyKana) && line.has("uk")) {
    kana.flags &= static_cast<std::uint8_t>(~formats::kPriority);
  }
  if ((t.flags & formats::kUsuallyKana) || line.has("uk")) {
    add_spelling(line.reading, reading, kana, formats::kKanaSpelling);
  } else if (std::find(t.conjugations.begin(), t.conjugations.end(), "vk") !=
             t.conjugations.end()) {
    // 来る's forms are as often written in kana (きた, こない) as its stems are one kana long
    kana.conjugations = {"vk"};
    add_spelling(line.reading, reading, kana, formats::kKanaSpelling);
  } else if ((t.flags & formats::kPriority) && reading.size() >= 2 && holds_kanji(line.surface)) {
    // Text for children and learners spells common words in kana (きょう, てんき, たべました):
    // the kana of a common word, with its forms, are a word of such text (see formats::kKanaText).
    WordTagging plain = kana;
    plain.tags |= formats::kKanaText;
    add_spelling(line.reading, reading, plain, 0);
  }
}

void WordBuilder::add_name(const EdictLine& line) {
  // Where the words have the surface, only a person's name is taken beside them (平野 ひらの
  // beside the plain へいや, 陽子 ようこ beside the proton ようし): before さん or 様 it is the
  // name. Of one character, only beside rare words (恵 めぐみ beside え, but not 誠 beside the
  // common まこと): a single kanji is far likelier its common word.
  if (!wanted_name(line)) return;
  // A name spelt with a hiragana inside is words with a particle between (橋の上, 木の下, a
  // place): in text it is far likelier those words, which the dictionary has. But a place
  // whose name is spelt in hiragana and then kanji (さいたま市, つくば市, いわき駅) holds no
  // particle: its kana are the name, which the kanji after them hang on.
  std::size_t kana = 0;
  while (kana < line.surface.size() && is_hiragana(line.surface[kana])) ++kana;
  const bool kana_then_kanji =
      kana >= 2 && kana < line.surface.size() && (line.has("p") || line.has("st")) &&
      std::all_of(line.surface.begin() + static_cast<long>(kana), line.surface.end(), is_kanji);
  if (!kana_then_kanji && !line.surface.empty() &&
      std::any_of(line.surface.begin(), line.surface.end() - 1, is_hiragana)) {
    return;
  }
  const bool person = line.has("s") || line.has("m") || line.has("f") || line.has("g");
  const std::string surface = bytes_of(line.surface);
  if (word_surfaces_.count(surface) &&
      (!person || (line.surface.size() < 2 && common_surfaces_.count(surface)))) {
    return;
  }
  const Codes reading = reading_of(line);
  if (line.surface.empty() || !all_kana(reading)) {
    ++skipped_;
    return;
  }
  const Shares shares = word_shares(line.surface, reading, names_lookup_);
  const std::uint8_t flags = static_cast<std::uint8_t>(
      formats::kFromNames | (shares.special ? formats::kSpecialReading : 0));
  const std::size_t before = words_.size();
  // A man's or a woman's name; enamdict's given names of neither (g) are mostly rare
  // readings of other names (中山 ちゅうざん, 石田 せきでん).
  const bool given = line.has("m") || line.has("f");
  // A place's name, whether or not a family bears it too (新宿 しんじゅく, p and s): its
  // readings are a place's, as often Chinese as native.
  const bool place = line.has("p") || line.has("st");
  const std::size_t at =
      add({line.surface, reading, shares.share, WordClass::name, flags, WordForm::base,
           skk_ ? skk_->rank(line.surface, reading) : std::uint8_t{0}, 0, 0,
           static_cast<std::uint16_t>((given ? formats::kGivenName : 0) |
                                      (place ? formats::kPlaceName : 0))});
  if (line.has("h")) full_names_.insert(at);
  names_ += words_.size() - before;
}

void WordBuilder::add_table_word(const TableWord& w) {
  if (forms_of_.empty()) {
    for (std::size_t i = 0; i < words_.size(); ++i) {
      forms_of_[bytes_of(words_[base_[i]].surface)].push_back(i);
    }
  }
  const Codes reading = to_hiragana(w.word);
  if (const auto it = forms_of_.find(bytes_of(w.word)); it != forms_of_.end()) {
    for (const std::size_t i : it->second) {
      // Only the entries that conjugate as the table's word does: not the noun ます (枡).
      const WordSpec& base = words_[base_[i]];
      const bool conjugates =
          inflects(base.word_class) || base.word_class == WordClass::auxiliary;
      if (conjugates && base.reading == reading && base.form == WordForm::base) {
        words_[i].flags |= formats::kPriority;
      }
    }
  }
  add({w.word, reading, std::vector<std::uint8_t>(w.word.size(), 1), w.word_class,
       formats::kPriority, WordForm::base, 0, 0});
  // The polite ます conjugates in a class of its own, which EDICT tags no conjugation of: its
  // stems are the auxiliary's forms, as common (まし of ましたら, ましたり, まして; ませ of
  // ませば), and so is its volitional (ましょう, which EDICT has as a phrase only: しましょう is
  // する's し and ましょう, which no particle takes). The table's ました and ません stay words of
  // their own.
  constexpr std::uint16_t kMa = 0x82DC, kSu = 0x82B7, kShi = 0x82B5, kSe = 0x82B9,
                          kSmallYo = 0x82E5, kU = 0x82A4;
  if (w.word_class == WordClass::auxiliary && w.word == Codes{kMa, kSu}) {
    for (const auto& [last, form] : {std::pair{kShi, WordForm::continuative},
                                     std::pair{kSe, WordForm::irrealis}}) {
      const Codes stem{kMa, last};
      add({stem, stem, {1, 1}, WordClass::auxiliary, formats::kPriority, form, 0, 0});
    }
    const Codes volitional{kMa, kShi, kSmallYo, kU};
    add({volitional, volitional, {1, 1, 1, 1}, WordClass::auxiliary, formats::kPriority,
         WordForm::volitional, 0, 0});
  }
}

namespace {

// Does not return: the ProgramExit passes through run to its caller, which has to turn it into the
// exit status.
[[noreturn]] void fail(const std::string& message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{platform::kExitFatal};
}

// A source that must be there, or none for an optional one that is missing (with a note).
std::optional<Source> source(const std::string& path, bool required) {
  if (!required && path.empty()) return std::nullopt;  // left out on purpose
  Source s = open_source(path);
  if (s.file) return s;
  // Only a failure to open is forgiven; an optional source that opens but cannot be read still
  // ends the run.
  if (!required && s.error == SourceError::kOpen) {
    platform::write_stderr(skipped_source(path));
    return std::nullopt;
  }
  fail(s.error == SourceError::kOpen ? cant_open(path) : cant_read(path));
}

// Each line of an EUC-JP source, converted: f(Shift-JIS line, number). Lines of characters
// Shift-JIS lacks are left out (for EDICT's form, `entries`, only where the headword has
// them); bytes that are no EUC-JP end the run.
template <typename F>
void for_each_converted(const Source& s, const std::string& path, Converter& conv, const char* what,
                        F f, bool entries = false) {
  for_each_line(s.text(), [&](std::string_view raw, long number) {
    if (raw.empty()) return;
    bool lost = false;
    const auto line = entries ? conv.convert_entry(raw, lost) : conv.convert(raw, lost);
    if (!line) fail(malformed(path, number, what));
    if (!lost) f(*line, number);
  });
}

KanjiReadings readings_of(const KanjiData& k, bool with_names) {
  KanjiReadings r{k.info.on, k.info.kun, k.extra, k.suffix_only};
  if (with_names) {
    for (const Reading& n : k.nanori)
      if (std::find(r.kun.begin(), r.kun.end(), n) == r.kun.end()) r.kun.push_back(n);
  }
  return r;
}

}  // namespace

int run(const std::vector<std::string_view>& args) {
  std::string edict_path = kDefaultEdict, compdic_path = kDefaultCompdic,
              enamdict_path = kDefaultEnamdict, skk_path = kDefaultSkkdic,
              kanjidic_path = kDefaultKanjidic, table_path, out_dir = ".";
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // "-c=" and the like: that source left out (an empty value, as a build script can pass it)
    if (a == "-c=" || a == "-n=" || a == "-s=") {
      (a[1] == 'c' ? compdic_path : a[1] == 'n' ? enamdict_path : skk_path).clear();
      continue;
    }
    std::string* target = a == "-e"   ? &edict_path
                          : a == "-c" ? &compdic_path
                          : a == "-n" ? &enamdict_path
                          : a == "-s" ? &skk_path
                          : a == "-k" ? &kanjidic_path
                          : a == "-t" ? &table_path
                          : a == "-o" ? &out_dir
                                      : nullptr;
    if (!target || i + 1 >= args.size()) {
      platform::write_stderr(bad_option(a));
      return platform::kExitFatal;
    }
    *target = std::string(args[++i]);
  }
  std::optional<Converter> made = Converter::create();
  if (!made) fail(no_iconv());
  Converter& conv = *made;

  // The required sources first, so that a mistake there is found before the long reading.
  const std::optional<Source> kanjidic = source(kanjidic_path, true);
  const std::optional<Source> edict = source(edict_path, true);
  std::optional<Source> table;
  std::string table_text;
  if (!table_path.empty()) {
    table = source(table_path, true);
    table_text = std::string(table->text());
  } else {
    table_path = "segment.tbl";
    auto in = sjis::open_table(table_path, platform::Mode::kBinary);
    if (!in) fail(cant_open(table_path));
    auto all = in->read_all();
    if (!all || in->error()) fail(cant_read(table_path));
    table_text = std::move(*all);
  }

  KanjiTable kanji, names;
  std::vector<formats::KanjiSpec> kanji_entries;
  for_each_converted(
      *kanjidic, kanjidic_path, conv, "a KANJIDIC", [&](std::string_view line, long number) {
        KanjiData d;
        const KanjidicLine kind = parse_kanjidic_line(line, d);
        if (kind == KanjidicLine::kSkip) return;
        if (kind == KanjidicLine::kBad) fail(malformed(kanjidic_path, number, "a KANJIDIC"));
        kanji[d.info.code] = readings_of(d, false);
        names[d.info.code] = readings_of(d, true);
        formats::KanjiSpec entry{d.info.code, {}};
        for (const Reading& r : d.info.on) entry.readings.push_back({r.kana, true});
        for (const Reading& r : d.info.kun) entry.readings.push_back({r.kana, false});
        for (const Reading& r : d.nanori) {
          const bool known =
              std::any_of(entry.readings.begin(), entry.readings.end(),
                          [&](const formats::KanjiReading& k) { return k.kana == r.kana; });
          if (!known) entry.readings.push_back({r.kana, false});
        }
        if (!entry.readings.empty()) kanji_entries.push_back(std::move(entry));
      });
  if (kanji_entries.empty()) fail(no_kanji(kanjidic_path));

  SkkRanks skk;
  const std::optional<Source> skk_source = source(skk_path, false);
  if (skk_source) {
    for_each_converted(*skk_source, skk_path, conv, "an SKK dictionary",
                       [&](std::string_view line, long number) {
                         if (!skk.add_line(line))
                           fail(malformed(skk_path, number, "an SKK dictionary"));
                       });
  }
  WordBuilder builder(kanji, names, skk_source ? &skk : nullptr);

  auto words_of = [&](const Source& s, const std::string& path, bool as_names) {
    for_each_converted(s, path, conv, "an EDICT", [&](std::string_view line, long number) {
      const std::optional<EdictLine> e = parse_edict_line(line);
      if (!e) fail(malformed(path, number, "an EDICT"));
      if (e->surface.empty() || e->surface[0] == 0x8140) return;  // the header line "　？？？"
      as_names ? builder.add_name(*e) : builder.add_word(*e);
    }, true);
  };
  words_of(*edict, edict_path, false);
  if (const std::optional<Source> compdic = source(compdic_path, false))
    words_of(*compdic, compdic_path, false);
  std::size_t table_words = 0;
  long number = 0;
  for_each_line(table_text, [&](std::string_view line, long) {
    ++number;
    if (line.empty()) return;
    const std::optional<TableWord> w = segment_word(line);
    if (!w) fail(malformed(table_path, number, "a segment.tbl"));
    builder.add_table_word(*w);
    ++table_words;
  });
  if (const std::optional<Source> enamdict = source(enamdict_path, false))
    words_of(*enamdict, enamdict_path, true);

  builder.weigh_readings();
  const std::size_t yielded = builder.yield_to_inflections();
  builder.yield_potentials();
  const std::size_t split = builder.split_noun_adverbs();
  builder.suffix_readings();
  builder.compound_voicings();
  builder.voiced_suffixes();
  builder.sound_change_suru();
  builder.voiced_endings();
  builder.polite_stems();
  const std::size_t shorter = builder.spell_without_okurigana();
  const std::size_t forms = builder.forms(), names_count = builder.names(),
                    ranked = builder.ranked();
  std::size_t skipped = builder.skipped();
  std::vector<WordSpec> words = builder.take();
  std::size_t surfaces = 0, kana_text = 0;
  {
    std::unordered_set<std::string> seen;
    for (const WordSpec& w : words) {
      seen.insert(bytes_of(w.surface));
      kana_text += (w.tags & formats::kKanaText) ? 1 : 0;
    }
    surfaces = seen.size();
  }
  const std::size_t given = words.size();
  std::size_t dropped = 0;
  const std::vector<unsigned char> bytes =
      formats::build_word_dictionary(std::move(words), std::move(kanji_entries), &dropped);
  skipped += dropped;

  const std::string path = out_dir + "/word.dic";
  auto out = platform::Writer::create(path, platform::Mode::kBinary);
  if (!out) fail(cant_write(path));
  out->write(bytes);
  if (!out->close()) fail(cant_write(path));

  auto screen = platform::Writer::standard_output(platform::Mode::kBinary);
  screen.write(summary(surfaces, given - dropped, forms, names_count, kana_text, skipped));
  screen.write(sources_summary(kanji.size(), table_words, ranked, yielded, split, shorter));
  return screen.close() ? platform::kExitOk : platform::kExitFatal;
}

}  // namespace dict::worddic
