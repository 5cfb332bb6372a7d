// Fuzzes the cutting of record input into pieces: the pieces joined are the input up to a
// Ctrl-Z, and reading each piece on its own gives the sentences one pass over the whole gives.
// Input: one byte choosing how small the pieces are, then the bytes to cut.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "formats/record.h"
#include "platform/io.h"
#include "words/pieces.h"

namespace {

using Sentences = std::vector<std::vector<unsigned char>>;

// Each sentence's records as bytes, in order.
void read_sentences(std::span<const unsigned char> bytes, Sentences& out) {
  platform::Reader in = platform::Reader::over(bytes, platform::Mode::kText);
  std::vector<reading::MojiBuf> area(words::kSentenceRecords);
  for (;;) {
    const int n = reading::read_sentence(in, area);
    if (n <= 0) break;
    std::vector<unsigned char> s(static_cast<std::size_t>(n) * sizeof(reading::MojiBuf));
    std::memcpy(s.data(), area.data(), s.size());
    out.push_back(std::move(s));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 16u + data[0] % 64u;
  const std::span<const unsigned char> text(data + 1, size - 1);
  platform::Reader in = platform::Reader::over(text, platform::Mode::kText);
  words::Cutter cutter(in, piece, 4 * piece);
  std::vector<unsigned char> joined, part;
  Sentences by_piece;
  while (cutter.next(part)) {
    if (part.empty()) __builtin_trap();
    joined.insert(joined.end(), part.begin(), part.end());
    read_sentences(part, by_piece);
  }
  const void* z = std::memchr(text.data(), 0x1A, text.size());
  const std::size_t text_end =
      z == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const unsigned char*>(z) - text.data());
  if (joined.size() != text_end || !std::equal(joined.begin(), joined.end(), text.begin())) {
    __builtin_trap();
  }
  Sentences whole;
  read_sentences(text, whole);
  if (whole != by_piece) __builtin_trap();
  return 0;
}
