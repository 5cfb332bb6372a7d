// Fuzzes mkkanidx's reading of kan.tbl against the index vemlit builds in memory from the same
// bytes: whenever mkkanidx accepts a table, both give the same entries.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/kan_dictionary.h"
#include "formats/kanidx.h"
#include "tests/fuzz/fuzz_files.h"

using fuzz_files::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto tbl = fuzz_files::reader_of(std::span(data, size), platform::Mode::kText);
  if (!tbl) return 0;
  const reading::KanIdxResult built = reading::build_kan_idx(*tbl);
  if (!built.error.empty()) {
    check(built.entries.empty());
    return 0;
  }
  check(built.entries.size() <= reading::kMaxIndexEntries);
  for (std::size_t k = 1; k < built.entries.size(); ++k) {
    check(static_cast<std::uint16_t>(built.entries[k].kan) >
          static_cast<std::uint16_t>(built.entries[k - 1].kan));
    check(built.entries[k].pos > built.entries[k - 1].pos);
  }
  const std::vector<unsigned char> bytes = reading::kan_idx_bytes(built.entries);
  check(bytes.size() == 2 + 6 * built.entries.size());
  reading::Dictionary dict(std::string(reinterpret_cast<const char*>(data), size));
  dict.inx_build();
  check(std::vector<unsigned char>(bytes.begin() + 2, bytes.end()) == dict.index());
  return 0;
}
