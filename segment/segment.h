// The segmentation stage: the segment table, the table pass and the ending rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/io.h"
#include "formats/record.h"

namespace segment {

inline constexpr int kSentenceRecords = 256;
inline constexpr int kWindowRecords = 10;

struct SegTbl {                        // SEG_TBL: one line of segment.tbl
  std::int16_t len;                    // characters of the word, 1-9; 0 for a line without
                                       // a full-width digit "１"-"９", which never matches
  std::array<unsigned char, 20> word;  // NUL-filled after the line's text
  std::array<unsigned char, 15> pat;   // groups of count, p_o_s, conj; the first NUL ends it
};

struct SegIdx {   // SEG_IDX: the first run of entries that share a first character
  unsigned key;   // knj2int of the run's first character; 0 until the first entry arrives
  int first;      // index of the run's first entry, -1 for none
};

// The table in file order with its first-character index. Entries follow one another in
// the vector, so the list's `next` is the following element.
class SegTable {
 public:
  SegTable();
  // Fills the next entry from one line (its line end removed; its text ends at a NUL).
  void add_line(std::span<const unsigned char> line);
  // Makes the index searchable; call once after the last line.
  void finish();

  const std::vector<SegTbl>& entries() const { return entries_; }
  const std::vector<SegIdx>& index() const { return index_; }
  // The first entry of the run that the lookup of this first-character code reaches: that of
  // the first index node with the key, as a walk of the index list finds it. -1 for none.
  int run_for(unsigned key) const { return lookup_ ? lookup_[key] : -1; }

 private:
  std::vector<SegTbl> entries_;
  std::vector<SegIdx> index_;
  std::unique_ptr<int[]> lookup_;  // for each of the 65536 codes
};

// Loads a table file line by line; a line longer than 255 bytes is one line.
SegTable seg_load(platform::Reader& file);

using Sentence = std::span<reading::MojiBuf>;

// Tries the table at record i; applies at most one entry. Gives the matched word's length
// minus one, 0 when nothing matched.
int seg_match(Sentence sent, int i, const SegTable& table);

// The table pass over a whole sentence.
void table_pass(Sentence sent, const SegTable& table);

// kana2ro: two romaji letters for the kana at `kana`, written to `out`.
using Kana2ro = std::function<void(const unsigned char* kana, unsigned char* out)>;

// The rule pass: codes for the last record of each word that has none yet.
void end_rule(Sentence sent, const Kana2ro& kana2ro);

}  // namespace segment
