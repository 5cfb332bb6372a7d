// The line reader: one input line (at most 256 characters per call) as byte pairs.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "platform/io.h"
#include "formats/record.h"

namespace reading {

inline constexpr std::size_t kBatchRecords = 256;  // a line batch; longer lines go on in the next
inline constexpr std::size_t kPairBytes = 2 * kBatchRecords;

struct LineRead {
  std::size_t count = 0;     // characters read (byte pairs, records)
  bool end = false;          // the input has reached its end
  bool failed = false;       // a read error: the input cannot be read further
  bool interrupted = false;  // the read was cut short by the interrupt key
};

class LineReader {
 public:
  // With `show_progress`, the reader writes the prompt "->" before each call when the input
  // is a terminal, and the line counter "Line %06ld" + CR every 10 line feeds otherwise.
  LineReader(platform::Reader& in, bool show_progress);

  // Reads the next line's characters as byte pairs into pairs(): a double-byte character is
  // its lead and trail byte, a single byte is followed by a space. A full buffer ends the
  // call without taking the next byte; a line feed ends it and is not stored. A lead byte
  // with no trail byte (end of input or a line feed next) is completed with 0xFF.
  LineRead read_pairs();
  const std::array<unsigned char, kPairBytes>& pairs() const { return buf_; }

  // read_line: the pairs as the i_r of fresh records; the other records of the batch are
  // fresh too.
  LineRead read_line(std::span<MojiBuf, kBatchRecords> batch);

  long lines() const { return ln_; }

  // The line counter is collected and written to standard error in one piece before the
  // reader may have to wait for input, once it grows long, and here: the caller flushes it
  // before any message of its own, so the text and its order are those of one write per count.
  void flush_progress();

 private:
  void count_line();
  int next_byte();  // in_.get(), with the counter written first when the read may wait

  platform::Reader& in_;
  bool prompt_;
  bool counter_;
  std::array<unsigned char, kPairBytes> buf_{};
  long ln_ = 0;  // line feeds read since the start of the run
  std::string progress_;  // counter text not yet written
};

}  // namespace reading
