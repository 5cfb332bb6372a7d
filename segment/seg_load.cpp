// seg_load: segment.tbl into the entry list and its first-character index.
#include <algorithm>
#include <cstring>

#include "segment/segment.h"
#include "sjislib/sjislib.h"

namespace segment {
namespace {

constexpr std::size_t kWordAt = 2;
constexpr std::size_t kPatternAt = 22;
constexpr unsigned kDigitOne = 0x8250;   // "１"
constexpr unsigned kDigitNine = 0x8258;  // "９"

}  // namespace

SegTable::SegTable() { index_.push_back({0, -1}); }

void SegTable::add_line(std::span<const unsigned char> line) {
  // The line is text: a NUL byte ends it.
  line = line.first(std::find(line.begin(), line.end(), 0) - line.begin());
  SegTbl entry{};
  if (line.size() >= 2) {
    const unsigned code = sjis::knj2int(line[0], line[1]);
    // Only "１"-"９" give a length; any other start leaves 0, and such an entry never
    // matches, so a broken line can neither match everything nor reach past the window.
    if (code >= kDigitOne && code <= kDigitNine) {
      entry.len = static_cast<std::int16_t>(code - (kDigitOne - 1));
    }
  }
  for (std::size_t i = kWordAt; i < line.size() && i < kWordAt + entry.word.size(); ++i) {
    entry.word[i - kWordAt] = line[i];
  }
  if (line.size() > kPatternAt) {
    unsigned char text[reading::kLineBuffer] = {};
    unsigned char ascii[reading::kLineBuffer] = {};
    std::memcpy(text, line.data() + kPatternAt, line.size() - kPatternAt);
    sjis::wide2asc(ascii, text, 1);
    for (std::size_t i = 0; i < entry.pat.size() && ascii[i] != 0; ++i) {
      entry.pat[i] = ascii[i];
    }
  }
  entries_.push_back(entry);

  const unsigned key = sjis::knj2int(entry.word[0], entry.word[1]);
  const int at = static_cast<int>(entries_.size()) - 1;
  SegIdx& current = index_.back();
  if (current.key == 0) {
    current = {key, at};
  } else if (current.key != key) {
    // A later run of a first character already indexed gets a node that no lookup reaches.
    index_.push_back({key, at});
  }
}

void SegTable::finish() {
  // -1 in every slot: all bytes 0xFF.
  constexpr std::size_t kCodes = 1 << 16;
  lookup_ = std::make_unique_for_overwrite<int[]>(kCodes);
  std::memset(lookup_.get(), 0xFF, kCodes * sizeof(int));
  for (const SegIdx& node : index_) {
    if (lookup_[node.key] < 0) {
      lookup_[node.key] = node.first;
    }
  }
}

SegTable seg_load(platform::Reader& file) {
  SegTable table;
  unsigned char line[reading::kLineBuffer];
  std::size_t len = 0;
  while (file.read_line(line, reading::kLineBuffer - 1, &len)) {
    table.add_line(std::span<const unsigned char>(line, len));
  }
  table.finish();
  return table;
}

}  // namespace segment
