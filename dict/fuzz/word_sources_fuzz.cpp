// Fuzzes mkworddic's readers of skkdic and segment.tbl lines and the alignment's sharing out:
// lines as bytes, then a word and a reading cut from the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dict/align.h"
#include "dict/wordgen.h"
#include "formats/word_dictionary.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\n');
  const std::string_view line = bytes.substr(0, cut);

  dict::SkkRanks skk;
  const bool taken = skk.add_line(line);
  check(taken || line.find(" /") == std::string_view::npos || line.find(" /") == 0);
  if (const auto w = dict::segment_word(line)) check(!w->word.empty() && w->word.size() <= 10);

  // the rest: a word, a tab, its reading; every reading is shared out in full
  if (cut == std::string_view::npos) return 0;
  const std::string_view rest = bytes.substr(cut + 1);
  const std::size_t tab = rest.find('\t');
  if (tab == std::string_view::npos) return 0;
  const dict::Codes word = dict::decode(rest.substr(0, tab));
  const dict::Codes kana = dict::to_hiragana(dict::decode(rest.substr(tab + 1)));
  if (word.empty() || word.size() > 40 || kana.size() > 80) return 0;
  skk.rank(word, kana);
  const dict::KanjiTable none;
  const dict::Shares s = dict::word_shares(word, kana, dict::lookup_in(none));
  check(s.share.size() == word.size());
  std::size_t sum = 0;
  for (std::uint8_t b : s.share) sum += b & formats::kShareLength;
  // all kana are shared out unless a character would have to take more than a share holds
  check(sum == kana.size() || kana.size() > formats::kShareLength);
  return 0;
}
