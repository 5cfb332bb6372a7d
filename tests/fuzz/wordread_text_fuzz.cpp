// Fuzzes wordread's text reader and its reading choice: the items of each line are the
// line's characters without the separators, every word's last item is marked, and the
// readings come from the dictionary given.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/kan_dictionary.h"
#include "reading/fuzz/fuzz_input.h"
#include "reading/line_reader.h"
#include "reading/rules.h"
#include "sjislib/sjislib.h"
#include "tests/fuzz/fuzz_files.h"
#include "wordread/wordread.h"

using fuzz_files::check;

namespace {

bool is_separator(const std::array<unsigned char, 2>& p) {
  return (p[0] == 0x81 && p[1] == 0x40) || p[0] == ' ' || (p[0] == 0x82 && p[1] == 0x40);
}

}  // namespace

// Input: the dictionary (kan.tbl as stored), a NUL, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> rest(data, size);
  const auto table = fuzz_input::take_part(rest);
  reading::Dictionary dict(std::string(reinterpret_cast<const char*>(table.data()), table.size()));
  dict.inx_build();
  reading::RuleCache rules(dict);

  auto in = fuzz_files::reader_of(rest, platform::Mode::kText);
  if (!in) return 0;
  reading::LineReader reader(*in, false);
  std::vector<wordread::WordItem> items(reading::kBatchRecords);
  for (std::size_t calls = 0;; ++calls) {
    check(calls <= rest.size() + 1);
    const reading::LineRead got =
        wordread::read_text(reader, std::span<wordread::WordItem, reading::kBatchRecords>(items));
    check(got.count <= reading::kBatchRecords && !got.failed && !got.interrupted);
    const std::span<wordread::WordItem> used(items.data(), got.count);
    for (std::size_t k = 0; k < used.size(); ++k) {
      check(!is_separator(used[k].i_r));
      check(used[k].seg == '1' || used[k].seg == ' ');
    }
    check(used.empty() || used.back().seg == '1');
    for (auto& item : used) {
      item.k_c = static_cast<unsigned char>('A' + sjis::moj_chk_plain(item.i_r.data()));
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
      used[i].p_o_s = 0;
      rules.choose_reading(used, i);
    }
    if (got.end) break;
  }
  return 0;
}
