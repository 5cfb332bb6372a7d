// Fuzzes the chunker of qorpar: every cut it finds is one the reading stage's model allows (at
// a line end, never inside a character or a sentence), whatever pieces the text is fed in,
// and the chunks cover the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "scale/chunker.h"
#include "scale/chunker_model.h"
#include "tests/fuzz/fuzz_files.h"

using fuzz_files::check;

// Input: one byte choosing the chunk target and the feed pieces, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned shape = data[0];
  const std::span<const unsigned char> text(data + 1, size - 1);
  const std::string raw(reinterpret_cast<const char*>(text.data()), text.size());
  const std::set<std::int64_t> safe = scale::model_safe_offsets(raw);

  scale::CutFinder whole;
  std::vector<std::int64_t> cuts;
  whole.feed(text, cuts);
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    check(safe.count(cuts[k]) == 1);
    check(k == 0 || cuts[k] > cuts[k - 1]);
  }

  // Fed in pieces of 1 to 16 bytes, the finder sees the same cuts.
  scale::CutFinder pieces;
  std::vector<std::int64_t> piece_cuts;
  const std::size_t step = 1 + (shape & 15);
  for (std::size_t at = 0; at < text.size(); at += step) {
    pieces.feed(text.subspan(at, std::min(step, text.size() - at)), piece_cuts);
  }
  check(piece_cuts == cuts);
  check(pieces.text_end() == whole.text_end());

  // The chunks of a target run from 0 to the text's end without gaps, each ending at a cut
  // (the last one at the text's end).
  const std::int64_t target = shape >> 4;
  const auto ranges = scale::chunk_ranges(text, target);
  std::int64_t begin = 0;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    check(ranges[k].begin == begin && ranges[k].end > begin);
    const bool last = k + 1 == ranges.size();
    check(last ? ranges[k].end == whole.text_end()
               : std::find(cuts.begin(), cuts.end(), ranges[k].end) != cuts.end());
    check(last || ranges[k].end - begin >= target);
    begin = ranges[k].end;
  }
  check(begin == whole.text_end());
  return 0;
}
