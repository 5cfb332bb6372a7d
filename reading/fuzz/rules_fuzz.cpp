// Fuzzes the reading rules with arbitrary dictionary lines and neighbours.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "reading/rules.h"
#include "sjislib/sjislib.h"

namespace {

reading::MojiBuf record_of(const std::uint8_t* pair) {
  reading::MojiBuf r = reading::fresh_record();
  r.i_r = {pair[0], pair[1]};
  r.k_c = static_cast<unsigned char>('A' + sjis::moj_chk(r.i_r.data()));
  return r;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

// Input: the previous and the next character (two bytes each), one byte of flags, then the
// entry line of the kanji 亜 as kan.tbl stores it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::vector<reading::MojiBuf> batch;
  const std::uint8_t flags = data[4];
  if (flags & 1) batch.push_back(record_of(data));
  const std::uint8_t kanji[2] = {0x88, 0x9F};
  batch.push_back(record_of(kanji));
  const std::size_t at = batch.size() - 1;
  if (flags & 2) batch.push_back(record_of(data + 2));

  const std::string_view line(reinterpret_cast<const char*>(data + 5), size - 5);
  reading::Dictionary dict{std::string(line)};
  dict.set_index({0x9F, 0x88, 0, 0, 0, 0});
  reading::choose_reading(batch, at, dict);

  // A reading never holds a line end, and only the mark "0" is ever set.
  for (const reading::MojiBuf& r : batch) {
    for (unsigned char c : r.read) check(c != '\n');
    check(r.seg == ' ' || r.seg == '0');
  }
  const unsigned char* fetched = dict.k_read(kanji);
  if (fetched != nullptr) {
    check(std::strlen(reinterpret_cast<const char*>(fetched)) <= reading::kDictLineKept);
    reading::Tr2Table t2;
    reading::Tr3Table t3;
    check(reading::tr2set(fetched, t2) <= static_cast<int>(reading::kMaxRules));
    check(reading::tr3set(fetched, t3) <= static_cast<int>(reading::kMaxRules));
    for (int context = 0; context < 4; ++context) {
      const char digit = reading::env_chk(context, fetched);
      check(digit == '0' || digit == '1');
    }
  }
  return 0;
}
