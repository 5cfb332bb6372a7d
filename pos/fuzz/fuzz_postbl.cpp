// Fuzzes the postbl line reader and the word pass. Input: word-table lines up to the first NUL
// byte, code-table lines up to the next, then record lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "pos/melko2.h"
#include "pos/postbl.h"
#include "reading/fuzz/fuzz_input.h"
#include "formats/record.h"

namespace {

pos::PosTable load(std::span<const unsigned char> text) {
  pos::PosTable t;
  for (const auto line : fuzz_input::split_lines(text)) {
    const pos::PosEnt e = pos::parse_line(line);
    if (e.p_key.back() != 0 || e.p_excl.back() != 0 || e.p_pat.back() != 0) __builtin_trap();
    if (e.p_def[0] == 0 || e.p_def[1] == 0) __builtin_trap();
    t.add(e);
  }
  t.finish();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> rest(data, size);
  const pos::PosTable words = load(fuzz_input::take_part(rest));
  const pos::PosTable codes = load(fuzz_input::take_part(rest));
  std::vector<reading::MojiBuf> area = fuzz_input::read_records(rest, pos::kSentenceRecords);
  const std::vector<reading::MojiBuf> before = area;
  pos::word_pass(area, words, codes);
  for (std::size_t k = 0; k < area.size(); ++k) {
    reading::MojiBuf a = area[k];
    if (a.p_o_s == 0 || a.conj == 0) __builtin_trap();  // would cut the written line
    a.p_o_s = before[k].p_o_s;
    a.conj = before[k].conj;
    if (std::memcmp(&a, &before[k], sizeof a) != 0) __builtin_trap();
  }
  return 0;
}
