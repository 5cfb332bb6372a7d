// Fuzzes QOR2's reading of a record file: lines read as QOR2 reads them (text mode, the
// first 15 bytes kept) and built into word lines.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_files.h"
#include "tools/qor2/qor2.h"

using fuzz_files::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_files::reader_of(std::span(data, size), platform::Mode::kText);
  if (!in) return 0;
  qor2::WordBuilder words;
  std::string word_line;
  unsigned char line[15];
  std::size_t len = 0;
  std::size_t lines = 0;
  while (in->read_line(line, sizeof line, &len)) {
    check(len <= sizeof line);
    ++lines;
    const auto step = words.add(qor2::Bytes(line, len), &word_line);
    if (step == qor2::WordBuilder::Step::kShortLine) {
      check(len < 11);  // a reading runs past the end only of a line shorter than its slots
      break;
    }
    if (step == qor2::WordBuilder::Step::kClosed) {
      // A word closes only on a "1" in column 12: class letter, codes, then four fields.
      check(len >= 12 && line[11] == '1');
      check(std::string_view("UVSTXY").find(word_line[0]) != std::string_view::npos);
      check(word_line.find(',') != std::string::npos);
    }
  }
  check(lines <= size);
  return 0;
}
