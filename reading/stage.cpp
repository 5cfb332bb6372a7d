// The reading stage's tables, built once, and its pass over a batch.
#include "reading/stage.h"

#include "sjislib/sjislib.h"

namespace reading {

ReadingStage::ReadingStage(Dictionary& dict)
    : letter_(std::size_t{1} << 16), slot_(std::size_t{1} << 16, 0) {
  for (unsigned w = 0; w < letter_.size(); ++w) {
    const unsigned char pair[2] = {static_cast<unsigned char>(w >> 8),
                                   static_cast<unsigned char>(w & 0xFF)};
    letter_[w] = static_cast<unsigned char>('A' + sjis::moj_chk(pair));  // -1 gives '@'
  }
  // Only a code the index holds can be found by k_read; each is fetched the way a kanji of
  // the text would fetch it, so a code the search cannot reach gets no rules, as it would.
  const std::vector<unsigned char>& index = dict.index();
  for (std::size_t e = 0; e < dict.count(); ++e) {
    const unsigned char character[2] = {index[e * kIndexEntryBytes + 1],
                                        index[e * kIndexEntryBytes]};
    std::uint16_t& slot = slot_[static_cast<unsigned>(character[0]) << 8 | character[1]];
    if (slot != 0) {
      continue;
    }
    const unsigned char* line = dict.k_read(character);
    EntryRules rules;
    if (line != nullptr && parse_entry(line, rules) && entries_.size() < 0xFFFF) {
      entries_.push_back(rules);
      slot = static_cast<std::uint16_t>(entries_.size());
    }
  }
}

void ReadingStage::analyse(std::span<MojiBuf> records) const {
  for (MojiBuf& r : records) {
    r.k_c = letter(r.i_r[0], r.i_r[1]);
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    MojiBuf& current = records[i];
    if (current.k_c != 'L') {
      continue;
    }
    const std::uint16_t slot = slot_[static_cast<unsigned>(current.i_r[0]) << 8 | current.i_r[1]];
    if (slot == 0) {
      continue;
    }
    MojiBuf* previous = i > 0 ? &records[i - 1] : nullptr;
    const MojiBuf* next = i + 1 < records.size() ? &records[i + 1] : nullptr;
    apply_entry(entries_[slot - 1], previous, current, next);
  }
}

}  // namespace reading
