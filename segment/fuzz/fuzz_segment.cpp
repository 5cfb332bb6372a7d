// Fuzzes the segment.tbl line reader, then both passes over sentences read from the rest.
// Input: table lines up to the first NUL byte, then record lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "reading/record.h"
#include "segment/segment.h"

namespace {

std::vector<std::span<const unsigned char>> split_lines(std::span<const unsigned char> text) {
  std::vector<std::span<const unsigned char>> lines;
  while (!text.empty()) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\n') ++end;
    // As the line reader keeps them: at most 255 bytes.
    lines.push_back(text.first(end < reading::kLineBuffer - 1 ? end : reading::kLineBuffer - 1));
    text = text.subspan(end < text.size() ? end + 1 : end);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> all(data, size);
  std::size_t cut = 0;
  while (cut < size && data[cut] != 0) ++cut;
  segment::SegTable table;
  for (const auto line : split_lines(all.first(cut))) table.add_line(line);
  table.finish();

  std::vector<reading::MojiBuf> area;
  for (const auto line : split_lines(all.subspan(cut < size ? cut + 1 : cut))) {
    area.push_back(reading::record_from_line(line));
    if (area.size() == segment::kSentenceRecords) break;
  }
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
