// The word stage: finds the words of a sentence of records on a minimum-cost path over the
// word dictionary, marks where each ends and shares its reading out over its kanji.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/found_word.h"
#include "formats/word_dictionary.h"
#include "formats/record.h"
#include "words/cost_memo.h"

namespace words {

struct NumberReading;
struct DictionaryCounter;

// What the stage did, for the benchmarks and for anyone asking `wordseg --stats`.
struct Stats {
  std::uint64_t records = 0;
  std::uint64_t words = 0;             // words marked
  std::uint64_t dictionary_words = 0;  // of them found in a dictionary
  std::uint64_t numbers = 0;           // numbers read with their counters
  std::uint64_t long_shares = 0;       // kanji whose share of a reading was longer than a
                                       // record holds and went partly to a neighbour
  std::uint64_t cut_shares = 0;        // ... and of them those that had to be cut

  Stats& operator+=(const Stats& o) {
    records += o.records;
    words += o.words;
    dictionary_words += o.dictionary_words;
    numbers += o.numbers;
    long_shares += o.long_shares;
    cut_shares += o.cut_shares;
    return *this;
  }
};

// A word whose reading the text gives itself, as the ruby of an e-book does (吾輩《わがはい》):
// it is a word where it stands, whatever the dictionary says.
struct GivenWord {
  std::size_t start = 0, length = 0;  // its records
  formats::Codes reading;             // hiragana
  std::vector<std::uint8_t> shares;   // one per record, as a dictionary entry's (formats::kOnShare)
};

// Writes a word's reading over its records, the kana of each as `shares` gives them: where a
// share is longer than a record holds, the excess goes to the next kanji of the word, else to
// the one before, else to the kana after the kanji; what none has room for is cut. Only
// records of kanji (and of such kana) are written. Counts those in `stats`.
// Nothing is written where the shares do not sum to the reading. `scratch` is kept between
// calls so that they allocate nothing.
struct ShareScratch {
  std::vector<std::size_t> begin, length, holders;
};
void share_word(std::span<reading::MojiBuf> word, std::span<const formats::Code> reading,
                std::span<const std::uint8_t> shares, Stats& stats, ShareScratch& scratch);

// One segmenter per thread: it keeps its scratch space between sentences. The dictionaries
// are only read and may be shared.
class Segmenter {
 public:
  explicit Segmenter(const formats::WordDictionary& dictionary,
                     const formats::WordDictionary* user = nullptr);

  // Sets `seg` ("1" on the last record of every word; a "0" inside a word stays) and `read`
  // (the reading of every dictionary word, shared out over its kanji) of one sentence's
  // records. Never adds, drops or reorders records, nor touches any other column.
  // `kana_text`: the text around the sentence (its line) holds no kanji, as text for children
  // and learners is written, so that its hiragana may spell words usually written in kanji
  // (きょう, てんき); without it, the sentence alone says so.
  void segment(std::span<reading::MojiBuf> sentence);
  void segment(std::span<reading::MojiBuf> sentence, bool kana_text);
  // `given`: words the text gives with their readings (positions within the sentence, in
  // order), which the path takes. `before`: the characters of the line right before the
  // sentence (two at most), from which a number at its start may go on: a sentence ends at
  // "、", and 二、三日 is a range of days (にさんにち).
  void segment(std::span<reading::MojiBuf> sentence, bool kana_text,
               std::span<const GivenWord> given, std::span<const formats::Code> before = {});
  // Whether records hold no kanji: text written in kana, for segment().
  static bool kana_text(std::span<const reading::MojiBuf> records);
  // The last two characters of records, as segment() takes `before` for the sentence after them.
  static void tail(std::span<const reading::MojiBuf> records, formats::Codes& out);

  const Stats& stats() const { return stats_; }
  // The words of the last sentence, in order, as segment() marked their ends: gathered only
  // once asked for (the stage's own output needs none of them).
  void keep_words(bool keep) { keep_words_ = keep; }
  const std::vector<formats::FoundWord>& found() const { return found_; }

  // A record's reading as the reading stage left it, in hiragana (four kana at most).
  struct OwnReading {
    std::array<formats::Code, 4> kana{};
    std::uint8_t length = 0;
  };

  // For looking into a decision: the candidate words of the last sentence, and the path
  // chosen through them (indices into edges()).
  struct Edge;
  const std::vector<Edge>& edges() const { return edges_; }
  const std::vector<int>& path() const { return path_; }

  // One candidate word of the lattice.
  struct Edge {
    std::uint32_t start = 0, length = 0;
    int cost = 0;            // the word's own cost
    int total = 0;           // the cheapest path that ends with this word
    int words = 0;           // how many words that path has
    int previous = -1;       // the edge before on that path, -1 at the start
    const formats::WordEntry* entry = nullptr;  // dictionary words
    // What the path needs of a dictionary word, kept beside it rather than read again from
    // the mapped entry each time a neighbour is weighed.
    struct Info {
      formats::WordClass word_class = formats::WordClass::noun;
      formats::WordForm form = formats::WordForm::base;
      std::uint16_t tags = 0;
    } info;
    const formats::WordDictionary* source = nullptr;
    std::uint8_t kind = 0;   // what made the edge (see segmenter.cpp)
    std::uint16_t number = 0;  // index of a number reading, or of a given word
    // What the neighbours' connection costs ask of the edge, as the word after another and as
    // the word before (see segmenter.cpp).
    std::uint8_t left = 0, right = 0;
  };

 private:
  void build_edges(std::span<const reading::MojiBuf> sentence);
  void add_dictionary_edges(const formats::WordDictionary& dic, std::size_t at, bool user);
  void add_fallback_edges(std::size_t at);
  void add_number_edges(std::size_t at);
  // The counter the dictionary gives for a kanji, for numerals it follows (see numbers.h).
  std::optional<DictionaryCounter> counter_of(formats::Code c) const;
  // A counter after digits set apart by a blank (3 日間) or after a conversion of printf's
  // that prints a number (%d 日間): read as after a number.
  void add_counter_edge(std::size_t at);
  // A counter written in kana after digits (3がつ, 10ぷん, 3 じかん), as read after them.
  void add_kana_counter_edge(std::size_t at);
  // Where the digits (with "," and ".") that end right before `end` start.
  std::size_t digits_begin(std::size_t end) const;
  // A day of the week as one kanji in brackets after a date (1月3日（水）): its name as a
  // weekday, read without 曜日 (すい, not みず); 祝 there is a holiday (しゅく).
  void add_weekday_edge(std::size_t at);
  struct NumberShares;
  // Whether the numerals and counter spell a common word the dictionary never reads as the
  // count (see segmenter.cpp); `any_reading`: a common word of any reading but the count's, or
  // a rare one where no word of the same spelling reads as the count.
  bool spells_other_word(std::size_t at, const NumberReading& number, bool any_reading) const;
  // Puts a number's word on the lattice: its shares are what apply() writes for it.
  void push_number_edge(std::size_t at, std::size_t length, int cost, NumberShares shares);
  // The character before `at`, or the one before a blank there.
  std::size_t before_blank(std::size_t at) const;
  // Whether the number starting at `at` follows the ordinal prefix 第, a blank between or not.
  bool after_ordinal(std::size_t at) const;
  // A half- or full-width digit at i.
  bool digit_at(std::size_t i) const;
  // Whether the unit of a hiragana no word covers, at i, takes the small kana after it (しゅ).
  bool unit_takes_next(std::size_t i) const;
  // `at` is where the surface starts, `kanji` counts its kanji; `context` is the surface's as
  // its costs are remembered under (see segmenter.cpp).
  void prefer(const formats::WordDictionary& dic, std::size_t at, std::size_t kanji,
              std::span<const formats::WordEntry> entries, std::uint32_t context);
  // `derived`: a rare compound of a common word and one kanji more (see add_dictionary_edges).
  int word_cost(const formats::WordEntry& e, std::size_t at, bool has_kanji,
                std::uint32_t context, bool derived) const;
  void mark(Edge& edge) const;
  // `after_word`: after_word_at(at), which the caller has asked already; `entries`: the
  // kanji's own.
  std::uint32_t single_kanji_context(std::size_t at, bool after_word,
                                     std::span<const formats::WordEntry> entries) const;
  // The character the word starting at `at` hangs on: the one before it, or the word of
  // letters or digits before a blank (kNoWord at the start).
  static constexpr std::size_t kNoWord = static_cast<std::size_t>(-1);
  std::size_t word_before(std::size_t at) const;
  // Whether the kana at `at` may be a particle or an ending of what stands before them: a
  // particle's kana, the て or た of a verb's form, the し of する after a noun, the counter
  // after a number.
  bool takes_ending(std::size_t at) const;
  // Whether the kanji at `at` follows a noun written in kanji or katakana and の, no honorific
  // prefix before the noun, and a particle of place or comparison follows it.
  bool after_noun_no(std::size_t at) const;
  // Whether a word that a kanji starting at `at` may hang on as its suffix stands right before
  // it: a character that forms words, a closing quote or bracket, or a noun of verbs' stems
  // ending in hiragana there.
  bool after_word_at(std::size_t at) const;
  // What follows a surface that ends before `end`: a title of address, an adjective's
  // ending, が or を, a kana before which a final に is said ん (the kBefore* bits), a word
  // running on from the surface's last kanji (kWordAcross).
  std::uint32_t following_context(std::size_t end) const;
  void choose_path();
  // The reading of a prefix of one kanji on the path, as the word after it is read.
  void read_prefixes();
  // The readings of the path's words that spell a set phrase of the dictionary word for word.
  void read_phrases();
  void apply(std::span<reading::MojiBuf> sentence);
  // The words a phrase of the dictionary on the path is spelt of (電源を入れる: 電源 / を /
  // 入れる), read as the phrase reads them and weighed as the path weighs words (`before`: the
  // connection bits of the word before the phrase): into `pieces`, none where no words spell
  // it so.
  void split_phrase(const Edge& phrase, std::uint8_t before,
                    std::vector<const formats::WordEntry*>& pieces);

  const formats::WordDictionary& dictionary_;
  const formats::WordDictionary* user_;
  Stats stats_;

  // Scratch space for one sentence.
  formats::Codes codes_;
  std::vector<int> classes_;
  std::vector<OwnReading> own_readings_;  // the reading stage's reading of each record
  std::vector<std::uint16_t> next_bits_;  // what a word starting at each record starts with
  bool kana_text_ = false;  // the sentence's text holds no kanji
  std::span<const GivenWord> given_;  // the sentence's given words
  std::span<const formats::Code> before_;  // the line's characters right before the sentence
  formats::Codes range_text_;  // those and the sentence's, for a range begun before it
  std::vector<std::uint8_t> noun_ends_;  // a noun of verbs' stems ending in hiragana ends before
  std::vector<std::uint8_t> across_;  // a word runs on from the kanji before each record into it
  std::vector<Edge> edges_;
  std::vector<int> ending_head_, ending_next_;  // edges by the position where they end
  struct Best {
    int total, words, edge;
    std::uint8_t right;
  };
  std::vector<Best> best_before_;  // the best paths ending where a word starts (choose_path)
  std::vector<int> path_start_, path_end_;  // the path's word starting, ending at each place
  formats::Codes phrase_said_;     // the reading of the path's words over a phrase
  // A phrase the path's words spell word for word (read_phrases): its edge, the path's first
  // and last word over it, and whether it reads as they do.
  struct PhraseSpelt {
    std::size_t edge, first, last;
    bool same;
  };
  std::vector<PhraseSpelt> phrases_spelt_;
  std::vector<std::size_t> phrase_edges_;     // the lattice's phrases (read_phrases)
  std::vector<std::uint32_t> path_read_to_;  // a phrase from each place reads as the path to
  std::vector<int> cost_, rank_, near_;         // the entries of one surface
  std::vector<std::uint8_t> twin_;
  std::vector<std::uint16_t> bits_;              // connection bits of the entries of one surface
  CostMemo memo_;
  formats::WordDictionary::Steps steps_;  // for dictionary_ only
  std::vector<CostMemo::Kept> kept_;
  formats::Codes own_;  // the reading stage's kana for the surface being weighed
  ShareScratch scratch_;
  std::vector<int> path_;
  std::vector<formats::FoundWord> found_;
  bool keep_words_ = false;
  struct Step {  // a path of split_phrase
    std::uint16_t position, kana;  // the characters and kana it covers
    int cost;
    std::uint8_t right;            // the connection bits of its last word
    int from;                      // the step before, -1 at the start
    const formats::WordEntry* entry;
  };
  std::vector<Step> steps_of_phrase_;
  std::vector<const formats::WordEntry*> pieces_;
  struct NumberShares {
    std::vector<formats::Codes> shares;
    std::vector<bool> on;  // per character: an ON reading, written in katakana
  };
  std::vector<NumberShares> numbers_;
};

}  // namespace words
