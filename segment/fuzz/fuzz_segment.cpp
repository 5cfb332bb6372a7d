// Fuzzes the segment.tbl line reader, then both passes over sentences read from the rest.
// Input: table lines up to the first NUL byte, then record lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "reading/fuzz/fuzz_input.h"
#include "formats/record.h"
#include "segment/segment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> rest(data, size);
  segment::SegTable table;
  for (const auto line : fuzz_input::split_lines(fuzz_input::take_part(rest))) {
    table.add_line(line);
  }
  table.finish();

  std::vector<reading::MojiBuf> area = fuzz_input::read_records(rest, segment::kSentenceRecords);
  const std::vector<reading::MojiBuf> before = area;
  const segment::Kana2ro kana2ro = [](const unsigned char* key, unsigned char* out) {
    out[0] = key[0];
    out[1] = "AIUEO?"[key[1] % 6];
  };
  segment::table_pass(area, table);
  segment::end_rule(area, kana2ro);
  // Only p_o_s and conj may change, and never to a NUL that would cut the written line.
  for (std::size_t k = 0; k < area.size(); ++k) {
    reading::MojiBuf a = area[k];
    if ((a.p_o_s == 0 && before[k].p_o_s != 0) || (a.conj == 0 && before[k].conj != 0)) {
      __builtin_trap();
    }
    a.p_o_s = before[k].p_o_s;
    a.conj = before[k].conj;
    if (std::memcmp(&a, &before[k], sizeof a) != 0) __builtin_trap();
  }
  return 0;
}
