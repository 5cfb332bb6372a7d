// Safe cuts of a Shift-JIS text, followed byte by byte as the reading stage reads it.
#include "scale/chunker.h"

namespace scale {
namespace {

constexpr unsigned int kFullStop = 0x8142;  // 。
constexpr unsigned int kComma = 0x8141;     // 、
constexpr unsigned char kCtrlZ = 0x1A;

bool is_lead(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || c >= 0xE0; }

}  // namespace

void CutFinder::feed(std::span<const unsigned char> bytes, std::vector<std::int64_t>& cuts) {
  for (std::size_t i = 0; i < bytes.size() && !ended_; ++i) {
    const unsigned char c = bytes[i];
    const std::int64_t at = offset_ + static_cast<std::int64_t>(i);
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == '\n') {
        text_byte('\n', at + 1, cuts);  // CR LF is one line end
        continue;
      }
      text_byte('\r', at, cuts);  // a lone CR is a character of the line
    }
    if (c == kCtrlZ) {
      ended_ = true;
      end_ = at;
    } else if (c == '\r') {
      pending_cr_ = true;
    } else {
      text_byte(c, at + 1, cuts);
    }
  }
  offset_ += static_cast<std::int64_t>(bytes.size());
}

void CutFinder::text_byte(unsigned char c, std::int64_t offset_after,
                          std::vector<std::int64_t>& cuts) {
  if (awaiting_trail_) {
    awaiting_trail_ = false;  // whatever it is, an LF included, it is the trail byte
    end_char(lead_ << 8 | c);
    return;
  }
  if (c == '\n') {
    // An empty line writes no record and so leaves the sentence state as it was.
    if (line_chars_ > 0) {
      at_sentence_end_ = (last_code_ == kFullStop || (last_code_ == kComma && !full_stop_only_)) &&
                         (!line_has_space_ || chars_after_space_ >= kBatch);
    }
    if (at_sentence_end_) {
      cuts.push_back(offset_after);
    }
    line_chars_ = 0;
    chars_after_space_ = 0;
    line_has_space_ = false;
    last_code_ = 0;
    return;
  }
  if (is_lead(c)) {
    awaiting_trail_ = true;
    lead_ = c;
    return;
  }
  end_char(c);
  if (c == ' ') {
    line_has_space_ = true;
    chars_after_space_ = 0;
  }
}

void CutFinder::end_char(unsigned int code) {
  ++line_chars_;
  ++chars_after_space_;
  last_code_ = code;
}

void Chunker::feed(std::span<const unsigned char> bytes, std::vector<std::int64_t>& boundaries) {
  finder_.feed(bytes, cuts_);
  for (const std::int64_t cut : cuts_) {
    if (cut - last_ >= target_) {
      boundaries.push_back(cut);
      last_ = cut;
    }
  }
  cuts_.clear();
}

std::vector<Range> chunk_ranges(std::span<const unsigned char> text, std::int64_t target) {
  Chunker chunker(target);
  std::vector<std::int64_t> boundaries;
  chunker.feed(text, boundaries);
  std::vector<Range> ranges;
  std::int64_t begin = 0;
  for (const std::int64_t b : boundaries) {
    ranges.push_back({begin, b});
    begin = b;
  }
  if (chunker.text_end() > begin) {
    ranges.push_back({begin, chunker.text_end()});
  }
  return ranges;
}

}  // namespace scale
