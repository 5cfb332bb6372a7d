// Record input cut into pieces of whole sentences, as bytes, before any record is read: each
// piece can then be read and worked on by a thread of its own.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/io.h"

namespace words {

// Sentences as super reads them: a word never spans a sentence end, so both stages agree on
// where words may be.
inline constexpr std::size_t kSentenceRecords = 256;

// Every LF ends a record line, and a line whose character is "。" or "、" ends a sentence, as
// does the 256th record of one: so a cut found in the bytes is one that the records read in
// one pass have too, and each piece read on its own gives the same sentences. A Ctrl-Z ends
// the text as it does for a reader in text mode.
class Cutter {
 public:
  // Pieces of about `piece_bytes`; a run with no "。" or "、" is cut by counting records once
  // it has grown to `long_piece_bytes`.
  explicit Cutter(platform::Reader& in, std::size_t piece_bytes = std::size_t{1} << 18,
                  std::size_t long_piece_bytes = std::size_t{1} << 22)
      : in_(in), piece_bytes_(piece_bytes), long_piece_bytes_(long_piece_bytes) {}

  // The next piece; false at the end of the input, or when reading failed (read_failed()).
  bool next(std::vector<unsigned char>& piece);
  bool read_failed() const { return read_failed_; }

 private:
  void read_more();
  std::size_t find_cut() const;
  std::size_t last_stop(std::size_t limit) const;
  std::size_t counted_cut() const;

  platform::Reader& in_;
  std::size_t piece_bytes_, long_piece_bytes_;
  std::vector<unsigned char> pending_;  // read and not handed out; starts where a sentence does
  bool ended_ = false;
  bool read_failed_ = false;
};

}  // namespace words
