// Fuzzes PELDARO's reader of TORVEN.OUT: any bytes give a table or a message, and a table's
// sums hold together (no sum wraps, the grand total holds every class).
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_files.h"
#include "tools/peldaro/peldaro.h"

using fuzz_files::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_files::reader_of(std::span(data, size), platform::Mode::kBinary);
  if (!in) return 0;
  peldaro::Table table;
  const auto error = peldaro::read_list(*in, table);
  if (error) {
    check(error->rfind("PELDARO: ", 0) == 0 && error->back() == '\n');
    return 0;
  }
  for (int row = 0; row < 2; ++row) {
    const auto& cells = table.cell[static_cast<std::size_t>(row)];
    std::uint64_t classes = 0;
    for (std::size_t c = 0; c < 8; ++c) {
      check(!__builtin_add_overflow(classes, cells[c], &classes));
    }
    check(classes == cells[8]);       // every two-byte or half-width character has one class
    check(cells[9] <= cells[8]);      // half-width characters are among them
    if (const auto line = peldaro::table_line(table, row)) check(!line->empty());
  }
  check(table.cell[0][8] <= size && table.control[0] <= size);  // one line per character
  return 0;
}
