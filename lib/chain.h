// The analysis chain over records in memory: the tables loaded once, and one thread's pass.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/record.h"
#include "formats/word_dictionary.h"
#include "lib/charset.h"
#include "output/grades.h"
#include "pos/postbl.h"
#include "reading/stage.h"
#include "segment/segment.h"
#include "sjislib/sjislib.h"
#include "words/segmenter.h"
#include "words/user_dictionary.h"

namespace qor::detail {

struct TableOptions {
  std::string directory;  // the only place to look when set; else TBL, ".", the data directories
  bool words = true;            // the word stage, from word.dic (found like the tables)
  std::string user_dictionary;  // the user's own words (CSV, see words/user_dictionary.h); empty: none
};

// Everything the stages read, loaded at start and never changed, so threads share it.
struct Tables {
  std::optional<reading::ReadingStage> reading;
  segment::SegTable segments;
  sjis::KanaRomaji kanaro;  // loaded; each chain works on its own copy
  pos::PosTable words, codes;
  std::optional<Charsets> charsets;
  std::optional<formats::WordDictionary> word_dictionary;  // none without the word stage
  std::optional<words::CompiledUserDictionary> user_dictionary;  // none without one
};

// The tables, or the message that says which one could not be used and why (no prefix, no
// line end).
struct Loaded {
  std::shared_ptr<const Tables> tables;
  std::string error;
  std::string table;       // the table that failed ("kan.tbl", ...)
  bool unreadable = false;  // it was found but could not be read
};
Loaded load_tables(const TableOptions& options);

// kangrade.tbl, found like kan.tbl; none with the reason in `why`.
std::optional<output::Grades> load_grades(std::string* why);

// One thread's stages: the reading stage, the word stage (when the tables have its
// dictionary), super and melko2 over the records of one input line. A line end ends the sentence for super and melko2 as "。" and "、" do, so a line gives
// the records the pipeline gives for that line alone.
class Chain {
 public:
  // Without `codes`, super's and melko2's passes are left out: the records get their readings
  // and word ends but no part-of-speech or conjugation codes.
  explicit Chain(const Tables& tables, bool codes = true);
  Chain(const Chain&) = delete;  // kana2ro_ calls back into this object
  Chain& operator=(const Chain&) = delete;

  // The records hold their characters (i_r) and are fresh otherwise; `carried`: some of
  // them stand for characters CP932 cannot hold.
  void analyse(std::span<reading::MojiBuf> line, bool carried = true);
  // `given`: words the text gives with their readings (its ruby: see lib/ruby.h), in order,
  // their shares not yet set; they read so whatever the stages would read.
  void analyse(std::span<reading::MojiBuf> line, bool carried,
               std::vector<words::GivenWord>& given);
  // The words the word stage found in the line analysed last, in order (none without it, and
  // none unless asked for with keep_words()); `lemmas`: with the dictionary forms of the
  // forms of verbs and adjectives.
  std::span<const formats::FoundWord> found_words() const { return found_; }
  void keep_words(bool keep, bool lemmas = false) {
    if (segmenter_) segmenter_->keep_words(keep);
    lemmas_ = keep && lemmas && segmenter_.has_value();
  }

 private:
  const Tables& tables_;
  sjis::KanaRomaji kanaro_;
  segment::Kana2ro kana2ro_;
  std::optional<words::Segmenter> segmenter_;
  std::vector<std::size_t> ends_;  // the line's sentence ends
  bool codes_;
  std::optional<words::Aligner> aligner_;  // made when a line first gives words
  std::vector<words::GivenWord> sentence_given_;  // of one sentence, from its start
  formats::Codes before_;  // the characters of the line before the sentence (see segment())
  words::ShareScratch scratch_;
  words::Stats given_stats_;
  std::vector<formats::FoundWord> found_;
  bool lemmas_ = false;
  formats::Codes surface_, reading_;  // of one word, for its lemma
  std::string sjis_;
  void find_lemmas(std::span<const reading::MojiBuf> line);
};

}  // namespace qor::detail
