#include "words/pieces.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "formats/record.h"
#include "words/numbers.h"

namespace words {
namespace {

constexpr unsigned char kCtrlZ = 0x1A;

bool stop_line(const unsigned char* line, std::size_t length) {
  return length >= 2 && reading::ends_sentence(line[0], line[1]);
}

// The code of a record line's character (the first one or two bytes of the line ending at
// `lf`, which starts at `start`).
formats::Code line_code(const unsigned char* base, std::size_t start, std::size_t lf) {
  if (lf - start < 2) return lf > start ? base[start] : 0;
  return static_cast<formats::Code>(base[start] << 8 | base[start + 1]);
}

// Whether a piece may end with the stop line [start, lf): not after a numeral that begins a
// range a number in the next sentence ends (二、 / 三日), which the word stage reads with
// what stands before the sentence: each piece then gives what one pass over them gives.
bool cuttable(const unsigned char* base, std::size_t start, std::size_t lf) {
  if (start == 0) return true;
  std::size_t before = start - 1;
  while (before > 0 && base[before - 1] != '\n') --before;
  const formats::Code codes[2] = {line_code(base, before, start - 1), line_code(base, start, lf)};
  return !range_begins(codes);
}

}  // namespace

bool Cutter::next(std::vector<unsigned char>& piece) {
  piece.clear();
  for (;;) {
    if (pending_.size() >= piece_bytes_ || ended_) {
      const std::size_t cut = find_cut();
      if (cut > 0) {
        piece.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(cut));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(cut));
        return true;
      }
      if (ended_) return false;
    }
    read_more();
  }
}

void Cutter::read_more() {
  const std::span<const unsigned char> ahead = in_.buffered();
  if (in_.error()) {
    read_failed_ = ended_ = true;
    pending_.clear();
    return;
  }
  if (ahead.empty()) {
    ended_ = true;
    return;
  }
  // What follows a Ctrl-Z is never read.
  const void* z = std::memchr(ahead.data(), kCtrlZ, ahead.size());
  const std::size_t take = z == nullptr ? ahead.size()
                                        : static_cast<std::size_t>(
                                              static_cast<const unsigned char*>(z) - ahead.data());
  pending_.insert(pending_.end(), ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(take));
  in_.consume(ahead.size());
  if (z != nullptr) ended_ = true;
}

// How many of the pending bytes make the next piece: up to the last sentence end within a
// piece's size; everything at the end of the input; 0 when more must be read first.
std::size_t Cutter::find_cut() const {
  const std::size_t size = pending_.size();
  if (ended_ && size <= piece_bytes_) return size;
  if (const std::size_t cut = last_stop(std::min(size, piece_bytes_)); cut > 0) return cut;
  if (const std::size_t cut = last_stop(size); cut > 0) return cut;
  if (ended_ || size >= long_piece_bytes_) return counted_cut();
  return 0;
}

// Just past the last line within the first `limit` bytes that holds "。" or "、"; 0 if none.
std::size_t Cutter::last_stop(std::size_t limit) const {
  const unsigned char* base = pending_.data();
  std::size_t end = limit;
  while (end > 0 && base[end - 1] != '\n') --end;  // the last whole line within the limit
  while (end > 0) {
    const std::size_t lf = end - 1;
    std::size_t start = lf;
    while (start > 0 && base[start - 1] != '\n') --start;
    if (stop_line(base + start, lf - start) && cuttable(base, start, lf)) return end;
    end = start;
  }
  return 0;
}

// Where a run without "。" or "、" is cut: after the last sentence end the records show,
// counted from the start (all of it at the end of the input).
std::size_t Cutter::counted_cut() const {
  const unsigned char* base = pending_.data();
  const std::size_t size = pending_.size();
  if (ended_) return size;
  std::size_t cut = 0, records = 0, start = 0;
  while (start < size) {
    const void* lf = std::memchr(base + start, '\n', size - start);
    if (lf == nullptr) break;
    const auto end = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - base);
    ++records;
    // (A stop line ends the sentence, a cut after it or not.)
    const bool stop = stop_line(base + start, end - start);
    if (stop || records == kSentenceRecords) {
      if (!stop || cuttable(base, start, end)) cut = end + 1;
      records = 0;
    }
    start = end + 1;
  }
  return cut;
}

}  // namespace words
