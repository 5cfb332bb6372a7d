// The line reader of the reading stages.
#include "reading/line_reader.h"

#include <cstdio>
#include <cstring>

namespace reading {
namespace {

bool is_lead_byte(int c) { return (c >= 0x80 && c <= 0x9F) || c >= 0xE0; }

// The bytes that text mode or the line end give a meaning of their own.
bool special(unsigned char b) { return b == '\n' || b == '\r' || b == platform::kCtrlZ; }

}  // namespace

LineReader::LineReader(platform::Reader& in, bool show_progress)
    : in_(in),
      prompt_(show_progress && in.is_terminal()),
      counter_(show_progress && !in.is_terminal()) {}

constexpr std::size_t kProgressPiece = 4096;

void LineReader::count_line() {
  ++ln_;
  if (counter_ && ln_ % 10 == 0) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "Line %06ld%c", ln_, '\r');
    progress_.append(text, static_cast<std::size_t>(n));
    if (progress_.size() >= kProgressPiece) {
      flush_progress();
    }
  }
}

void LineReader::flush_progress() {
  if (!progress_.empty()) {
    platform::write_stderr(progress_);
    progress_.clear();
  }
}

int LineReader::next_byte() {
  if (in_.available() < 2) {
    flush_progress();
  }
  return in_.get();
}

LineRead LineReader::read_pairs() {
  if (prompt_) {
    flush_progress();
    platform::write_stderr("->");
  }
  LineRead result;
  std::size_t pt = 0;
  bool cut = false;  // the input gave no more bytes
  while (pt < kPairBytes) {
    // Characters that lie whole in the read buffer and need no text-mode care are taken
    // straight from it; a line end, a CR, a Ctrl-Z or the buffer's edge goes the byte way.
    if (in_.available() == 0) {
      flush_progress();
    }
    const std::span<const unsigned char> ahead = in_.buffered();
    std::size_t i = 0;
    while (pt < kPairBytes && i < ahead.size()) {
      const unsigned char b = ahead[i];
      if (special(b)) {
        break;
      }
      if (!is_lead_byte(b)) {
        buf_[pt] = b;
        buf_[pt + 1] = ' ';
      } else if (i + 1 < ahead.size() && !special(ahead[i + 1])) {
        buf_[pt] = b;
        buf_[pt + 1] = ahead[++i];
      } else {
        break;
      }
      pt += 2;
      ++i;
    }
    in_.consume(i);
    if (pt == kPairBytes) {
      break;
    }
    const int c = next_byte();
    if (c < 0) {
      cut = true;
      break;
    }
    if (c == '\n') {
      count_line();
      break;
    }
    buf_[pt] = static_cast<unsigned char>(c);
    if (!is_lead_byte(c)) {
      buf_[pt + 1] = ' ';
      pt += 2;
      continue;
    }
    const int trail = next_byte();
    // A trail byte that is missing, or that would be the line feed, is taken as 0xFF; the
    // line feed still ends the line, so a record line never holds a line end.
    buf_[pt + 1] = trail < 0 || trail == '\n' ? 0xFF : static_cast<unsigned char>(trail);
    pt += 2;
    if (trail < 0) {
      cut = true;
      break;
    }
    if (trail == '\n') {
      count_line();
      break;
    }
  }
  result.count = pt / 2;
  result.end = in_.eof();
  result.failed = in_.error();
  // Neither the end nor an error: the interrupt key cut a blocking read short.
  result.interrupted = cut && !result.end && !result.failed;
  return result;
}

LineRead LineReader::read_line(std::span<MojiBuf, kBatchRecords> batch) {
  std::memset(batch.data(), ' ', batch.size_bytes());
  const LineRead result = read_pairs();
  for (std::size_t k = 0; k < result.count; ++k) {
    batch[k].i_r = {buf_[2 * k], buf_[2 * k + 1]};
  }
  return result;
}

}  // namespace reading
