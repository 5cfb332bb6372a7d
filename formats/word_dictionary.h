// The compiled word dictionary word.dic: every surface the word stage can match, with its
// reading shared out over its characters, its class and what the sources say of it. Built once
// by mkworddic, used where it lies (mapped into memory), so opening it costs no parse.
//
// Layout (native byte order, every section 4-byte aligned, offsets from the file's start):
//   Header
//   root[65536]  u32: the node of each first character, 0 when no surface starts with it
//   nodes[]      TrieNode; node 0 is unused, children of a node are contiguous, sorted by code
//   entries[]    WordEntry; the entries of one surface are contiguous (a node's entry range)
//   kanji[]      KanjiEntry, sorted by code: the readings a kanji has, for aligning new words
//   pool         bytes: readings, shares, kanji readings
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/mapped_file.h"

namespace formats {

// A character as the record stream holds it: a double-byte Shift-JIS character as first byte
// times 256 plus second byte, a single-byte one as its byte.
using Code = std::uint16_t;
using Codes = std::vector<Code>;

enum class WordClass : std::uint8_t {
  noun,
  name,             // a proper name (enamdict)
  verb,             // a verb: its dictionary form or one of its stems
  adjective,        // an i-adjective: its dictionary form or one of its stems
  adjectival_noun,  // a na-adjective's stem
  adverb,
  particle,
  auxiliary,        // auxiliary verbs and the copula
  suffix,
  prefix,
  counter,
  conjunction,
  interjection,
  expression,
  pronoun,
  prenominal,
  numeral,
};
inline constexpr int kWordClasses = 17;

// What the sources say of an entry.
enum WordFlag : std::uint8_t {
  kPriority = 1,         // EDICT's (P): a common word
  kIrregular = 2,        // every reading tag is ik/ok/oK/iK/arch/obs/rare: an odd spelling
  kUsuallyKana = 4,      // EDICT marks its senses (uk): usually written in kana
  kKanaSpelling = 8,     // the kana spelling of a (uk) word, entered for it
  kSpecialReading = 16,  // the reading does not split over the kanji by their own readings
  kFromNames = 32,       // from the names dictionary only
  kUser = 64,            // from the user dictionary
  kPhrase = 128,         // EDICT tags it exp: a phrase of several words (間がない, 手を出す)
};

// More of what the sources say of an entry.
enum WordTag : std::uint16_t {
  kTakesSuru = 1,     // a noun EDICT tags vs: it takes する (勉強 / した, but not 話 / した)
  kTransitive = 2,    // a verb EDICT tags vt: it takes an object with を (行う)
  kIntransitive = 4,  // a verb EDICT tags vi (行く)
  kAdverbial = 8,     // a noun EDICT tags n-adv or n-t, which may stand as an adverb (今, 毎日)
  kSuru = 16,         // する and its forms, which join the nouns that take them (表示 / し)
  kGivenName = 32,    // a name enamdict gives as a man's or a woman's own name: 太郎, 次郎
  kSaying = 64,       // a proverb or a four-character idiom (EDICT proverb, yoji): 今日明日
  kSuffixSense = 128, // a sense of the word is a suffix (EDICT suf, n-suf): 前 まえ of 駅前
  kAlsoNoun = 256,    // a suffix whose first sense is a noun too (EDICT n-suf,n): 様 よう,
                      // which a clause before it may qualify as it does a noun (示される様に);
                      // an interjection with a noun's sense (ご覧 of をご覧ください, 乾杯)
  kPrefixSense = 512, // a sense of the word is a prefix (EDICT pref, n-pref): 築 ちく of 築十年
  kKanaText = 1024,   // a common word written in kanji, spelt in its kana (てんき, たべ): a word
                      // only of text written in kana, as for children and learners
  kHonorific = 2048,  // a sense of the word is honorific (EDICT hon): 方 かた, a person
  kCounterSense = 4096,  // a sense of the word is a counter (EDICT ctr): 棟 とう, 隻 せき, 基 き
  kPlaceName = 8192,  // a name enamdict gives as a place's or a station's, a family's or not:
                      // 甲信 こうしん, 新宿 しんじゅく, read by its kanji's Chinese readings as
                      // often as not
  kCompoundVoicing = 16384,  // a suffix that is a noun said with a compound's voicing (日 び of
                             // 更新日): said so only after a word of kanji or katakana
  kVoicedSuffix = 32768,  // a suffix EDICT gives as a noun in the voiced reading of another
                          // (版 ばん beside はん, 服 ぶく beside ふく): said so after a word
                          // (GNU 版 ばん), never after kana (同じ服 ふく)
};

// The conjugated form an entry stands for; kBase for words that do not conjugate and for the
// dictionary form of those that do.
enum class WordForm : std::uint8_t {
  base,
  irrealis,       // 読ま 高かろ
  continuative,   // 読み 食べ 高く
  conditional,    // 読め 高けれ
  volitional,     // 読もう 食べよう, and the imperative 食べろ
  sound_change,   // 書い 帰っ 読ん 高かっ
  stem,           // an adjective's or ichidan verb's bare stem before its endings
};

// One share byte per character of the surface: how many kana of the reading it takes, with
// kOnShare set where they are the character's ON reading (shown in katakana in records).
inline constexpr std::uint8_t kOnShare = 0x80;
inline constexpr std::uint8_t kShareLength = 0x7F;

#pragma pack(push, 1)
struct Header {
  char magic[8];  // "QORWDIC3"
  std::uint32_t node_count;
  std::uint32_t entry_count;
  std::uint32_t kanji_count;
  std::uint32_t pool_size;
  std::uint32_t root_offset, nodes_offset, entries_offset, kanji_offset, pool_offset;
  std::uint32_t reserved[5];
};
static_assert(sizeof(Header) == 64);

struct TrieNode {
  std::uint32_t first_child;  // index of its first child node, 0 when none
  std::uint32_t entry_begin;  // index of its first entry
  std::uint16_t child_count;
  std::uint16_t entry_count;  // the entries whose surface ends here
  Code code;                  // the character that leads here
  std::uint16_t flags;        // NodeFlag bits
};
enum NodeFlag : std::uint16_t {
  kLeadsToWord = 1,  // an entry not only from the names dictionary ends here or below
};
static_assert(sizeof(TrieNode) == 16);

struct WordEntry {
  std::uint32_t reading;  // pool offset: reading_length kana codes (u16), then one share byte
                          // per character of the surface
  std::uint8_t reading_length;  // in kana
  std::uint8_t surface_length;  // in characters
  WordClass word_class;
  std::uint8_t flags;     // WordFlag bits
  WordForm form;
  std::uint8_t rank;      // 1 + the place of this surface among the spellings skkdic gives
                          // for this reading (1 = first), 0 when skkdic does not list it
  std::int8_t bias;       // how much the builder prefers this reading of its surface over the
                          // others, as a cost (lower is likelier): from how many longer words
                          // of the sources hold the surface with this reading
  std::uint8_t senses;    // how many senses EDICT gives for this reading (at most 255), 0 when
                          // the source has none: a reading with many uses is a common one
  std::uint16_t tags;     // WordTag bits
  std::uint16_t unused;
};
static_assert(sizeof(WordEntry) == 16);

struct KanjiEntry {
  Code code;
  std::uint16_t count;    // readings
  std::uint32_t offset;   // pool: per reading one length byte (kana), one ON byte (1 or 0),
                          // then the kana codes (u16)
};
static_assert(sizeof(KanjiEntry) == 8);
#pragma pack(pop)

// A word as the builder hands it over.
struct WordSpec {
  Codes surface;
  Codes reading;                      // hiragana (ー and katakana-only sounds kept as they are)
  std::vector<std::uint8_t> shares;   // one per surface character; the lengths sum to reading
  WordClass word_class = WordClass::noun;
  std::uint8_t flags = 0;
  WordForm form = WordForm::base;
  std::uint8_t rank = 0;
  std::int8_t bias = 0;
  std::uint8_t senses = 0;
  std::uint16_t tags = 0;
};

struct KanjiReading {
  Codes kana;  // hiragana
  bool on = false;
};
struct KanjiSpec {
  Code code;
  std::vector<KanjiReading> readings;
};

// The file's bytes. Words with the same surface keep their order; surfaces longer than 255
// characters, readings longer than 255 kana and words whose shares do not sum to their reading
// are left out (counted in `skipped` when given).
std::vector<unsigned char> build_word_dictionary(std::vector<WordSpec> words,
                                                 std::vector<KanjiSpec> kanji,
                                                 std::size_t* skipped = nullptr);

class WordDictionary {
 public:
  // None when the file cannot be mapped or is not a word dictionary: the header and the
  // sections' places are checked here, every node and entry where a lookup reaches it.
  static std::optional<WordDictionary> open(const std::string& path);
  // Over bytes the caller keeps alive (tests, fuzzing).
  static std::optional<WordDictionary> from_bytes(std::span<const unsigned char> bytes);

  // A thread's memory of the steps it took through the trie: the children of a busy node (日
  // leads to hundreds of words) are searched once, not at every lookup that passes it. It
  // belongs to one dictionary.
  class Steps {
   public:
    // `slots` is rounded down to a power of two.
    explicit Steps(std::size_t slots = std::size_t{1} << 15)
        : slots_(std::bit_floor(std::max<std::size_t>(slots, 1))), mask_(slots_.size() - 1) {}

   private:
    friend class WordDictionary;
    struct Slot {
      std::uint32_t node = 0;  // 0: empty (the trie's node 0 has no children to look for)
      std::uint32_t child = 0;
      Code code = 0;
    };
    std::vector<Slot> slots_;
    std::size_t mask_;
  };

  // Every surface that starts `text`: f(length in characters, its entries), shortest first.
  // `steps`, when given, remembers the children found.
  template <class F>
  void prefixes(std::span<const Code> text, F&& f, Steps* steps = nullptr) const {
    prefixes(text, [](std::size_t, std::span<const WordEntry>) { return false; }, f, steps);
  }
  // The same for a caller that remembers what it was given: seen(length, entries) is asked
  // first, with entries that lie within the file but whose fields are not checked yet, and
  // answers true when it already had exactly these (the same place and count) from f; f is
  // called, after the check, only for the others. So a surface met again costs no reading of
  // its entries.
  template <class Seen, class F>
  void prefixes(std::span<const Code> text, Seen&& seen, F&& f, Steps* steps = nullptr) const {
    if (text.empty()) return;
    std::uint32_t node = root_[text[0]];
    std::size_t length = 1;
    while (node != 0) {
      const TrieNode& n = nodes_[node];
      // A node is checked where a lookup reaches it, so that opening a dictionary reads
      // nothing but its header: entries out of range or not of this surface end the walk.
      if (n.entry_count != 0) {
        if (n.entry_begin > entries_.size() || n.entry_count > entries_.size() - n.entry_begin) {
          return;
        }
        const auto entries = entries_.subspan(n.entry_begin, n.entry_count);
        if (!seen(length, entries)) {
          for (const WordEntry& e : entries) {
            if (!sound(e, length)) return;
          }
          f(length, entries);
        }
      }
      if (length == text.size() || n.child_count == 0) return;
      node = step(node, text[length], steps);
      ++length;
    }
  }
  // Whether a word of two characters or more starts with `first` then `second`; names do not
  // count (a name runs on from almost any kanji into any other: 山先 やまさき).
  bool continues(Code first, Code second, Steps* steps = nullptr) const {
    const std::uint32_t node = root_[first];
    if (node == 0) return false;
    const std::uint32_t next = step(node, second, steps);
    return next != 0 && (nodes_[next].flags & kLeadsToWord) != 0;
  }
  // The kana of an entry's reading and its share bytes.
  std::span<const Code> reading(const WordEntry& e) const;
  std::span<const std::uint8_t> shares(const WordEntry& e) const;
  std::size_t size() const { return entries_.size(); }
  // The readings of a kanji, for aligning words that are not in the dictionary.
  std::vector<KanjiReading> kanji_readings(Code code) const;

 private:
  std::uint32_t child(const TrieNode& n, Code c) const;
  // The child of `node` for `c` (0 for none), through the thread's memory of its steps.
  std::uint32_t step(std::uint32_t node, Code c, Steps* steps) const {
    if (steps == nullptr) return child(nodes_[node], c);
    auto& slot = steps->slots_[(node * 0x9E3779B1U ^ c) & steps->mask_];
    if (slot.node != node || slot.code != c) slot = {node, child(nodes_[node], c), c};
    return slot.child;
  }
  // Whether an entry's fields lie within the file: asked on every lookup, so kept inline.
  bool sound(const WordEntry& e, std::size_t length) const {
    const std::uint64_t end = std::uint64_t{e.reading} + 2u * e.reading_length + e.surface_length;
    return e.surface_length == length && e.reading % 2 == 0 && end <= pool_.size() &&
           static_cast<int>(e.word_class) < kWordClasses &&
           static_cast<int>(e.form) <= static_cast<int>(WordForm::stem);
  }

  std::optional<platform::MappedFile> file_;
  std::span<const std::uint32_t> root_;
  std::span<const TrieNode> nodes_;
  std::span<const WordEntry> entries_;
  std::span<const KanjiEntry> kanji_;
  std::span<const unsigned char> pool_;
};

}  // namespace formats
