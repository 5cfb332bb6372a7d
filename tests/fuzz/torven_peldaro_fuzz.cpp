// Fuzzes TORVEN's count of any text and PELDARO's reading of the list TORVEN writes: the
// list always reads back, with one line per distinct character (line ends and NUL aside) and
// every character counted.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_files.h"
#include "tools/peldaro/peldaro.h"
#include "tools/torven/torven.h"

using fuzz_files::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_files::reader_of(std::span(data, size), platform::Mode::kBinary);
  fuzz_files::Sink sink;
  if (!in || !sink.ok()) return 0;
  torven::Counts counts;
  const torven::Outcome outcome = torven::count(*in, counts);
  if (outcome != torven::Outcome::kCounted) {
    check(outcome == torven::Outcome::kEndsInsidePair && size > 0 && torven::opens_pair(data[size - 1]));
    return 0;
  }
  std::uint64_t characters = 0, distinct = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (b == 0 || b == '\r' || b == '\n') continue;  // counted, but not characters of the list
    characters += counts.single[b];
    distinct += counts.single[b] > 0;
  }
  for (const std::uint64_t n : counts.pair) {
    characters += n;
    distinct += n > 0;
  }
  check(characters <= size);
  {
    platform::Writer out(sink.fd(), platform::Mode::kText, false);
    torven::list(counts, out);
    check(out.close());
  }
  const std::string listed = sink.read_back();
  auto back = fuzz_files::reader_of(
      std::span(reinterpret_cast<const unsigned char*>(listed.data()), listed.size()),
      platform::Mode::kBinary);
  if (!back) return 0;
  peldaro::Table table;
  check(!peldaro::read_list(*back, table).has_value());
  check(table.cell[0][8] + table.control[0] == distinct);
  check(table.cell[1][8] + table.control[1] == characters);
  return 0;
}
