// The table pass: words of segment.tbl found in the sentence set codes where their patterns say.
#include <cstring>

#include "segment/segment.h"
#include "sjislib/sjislib.h"

namespace segment {
namespace {

// Sets the codes that the pattern's groups name, from record i on. Only complete groups
// with a count "1"-"9" apply; the first group that is not one ends the pattern, and no target
// past the sentence's last record is written.
void apply_pattern(Sentence sent, int i, const SegTbl& entry) {
  const int n = static_cast<int>(sent.size());
  int p = i;
  for (std::size_t g = 0; g + 2 < entry.pat.size(); g += 3) {
    const unsigned char count = entry.pat[g];
    const unsigned char pos = entry.pat[g + 1];
    const unsigned char conj = entry.pat[g + 2];
    if (count < '1' || count > '9' || pos == 0 || conj == 0) {
      return;
    }
    const int target = p + (count - '0') - 1;
    if (target >= n) {
      return;
    }
    reading::MojiBuf& r = sent[target];
    if (r.seg != '0') {  // a character bound to the next one keeps its codes
      r.p_o_s = pos;
      r.conj = conj;
    }
    p += count - '0';
  }
}

}  // namespace

int seg_match(Sentence sent, int i, const SegTable& table) {
  const unsigned key = sjis::knj2int(sent[i].i_r[0], sent[i].i_r[1]);
  int at = table.run_for(key);
  if (at < 0) {
    return 0;
  }
  // The characters of the ten records from i; past the sentence they read as blanks.
  unsigned char window[2 * kWindowRecords];
  std::memset(window, ' ', sizeof window);
  const int n = static_cast<int>(sent.size());
  for (int k = 0; k < kWindowRecords && i + k < n; ++k) {
    std::memcpy(window + 2 * k, sent[i + k].i_r.data(), 2);
  }
  const std::vector<SegTbl>& entries = table.entries();
  for (; at < static_cast<int>(entries.size()); ++at) {
    const SegTbl& entry = entries[at];
    if (sjis::knj2int(entry.word[0], entry.word[1]) != key) {
      return 0;  // the run of this first character has ended
    }
    if (entry.len == 0 || sjis::varcmp(window, entry.word.data(), 2 * entry.len) != 0) {
      continue;
    }
    if (i > 0 && sent[i - 1].seg == '0') {
      return 0;  // inside a compound: the first matching entry decides, and it may not apply
    }
    apply_pattern(sent, i, entry);
    return entry.len - 1;
  }
  return 0;
}

void table_pass(Sentence sent, const SegTable& table) {
  const int n = static_cast<int>(sent.size());
  int i = 0;
  while (i < n) {
    const int r = seg_match(sent, i, table);
    if (r > 0) {
      i += r + 1;  // right after the matched word, even inside a word of the reading stage
    } else {
      while (i < n && sent[i].seg != '1') {
        ++i;
      }
      ++i;
    }
  }
}

}  // namespace segment
