// The reading stage over records in memory: class letters and kanji readings for a batch.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/kan_dictionary.h"
#include "formats/record.h"
#include "reading/rules.h"

namespace reading {

// Every entry of the dictionary fetched and parsed once, at construction, so that the stage
// never touches the dictionary again and one object serves many threads. The dictionary and
// its index do not change during a run, so an entry's rules depend on its character alone:
// the result is that of fetching each kanji's line as it comes.
class ReadingStage {
 public:
  explicit ReadingStage(Dictionary& dict);

  // The class letter moj_chk gives the pair: 'A' + its class, '@' for class -1.
  unsigned char letter(unsigned char first, unsigned char second) const {
    return letter_[static_cast<unsigned>(first) << 8 | second];
  }

  // The records' i_r are set and their other columns fresh: sets k_c of every record, then
  // the reading of every kanji with a dictionary entry (and the seg marks its position rules
  // set). All records are classified before any is looked up, so the rules see the classes
  // of both neighbours; a record's neighbours are those beside it inside `records`.
  void analyse(std::span<MojiBuf> records) const;

 private:
  std::vector<unsigned char> letter_;  // per character code
  // Per character code: 0 no rules (no entry, or a kind without a reading), n + 1 entries_[n].
  std::vector<std::uint16_t> slot_;  // a dictionary holds at most 5461 lines
  std::vector<EntryRules> entries_;
};

}  // namespace reading
