// Aozora Bunko's ruby: found in a line's records and taken out of them.
#include "lib/ruby.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "dict/kana.h"
#include "lib/markup.h"

namespace qor::detail {
namespace {

using Code = std::uint16_t;

constexpr Code kBar = 0x8162;    // ｜
constexpr Code kOpenBracket = 0x816D, kCloseBracket = 0x816E, kSharp = 0x8194;  // ［ ］ ＃
constexpr Code kOpen = 0x8173;   // 《
constexpr Code kClose = 0x8174;  // 》
// The longest ruby taken: a longer one between 《》 is likelier text than a reading.
constexpr std::size_t kLongestRuby = 64;


// What Aozora's rule counts into the text a ruby covers when no ｜ says where it starts: kanji,
// 々, 〆, 〇 and the small ヶ and ヵ (霞ヶ関《かすみがせき》).
bool counts_into_base(Code c) {
  return dict::is_kanji(c) || c == 0x8158 || c == 0x8159 || c == 0x815A || c == 0x8395 ||
         c == 0x8396;
}

bool ruby_kana(Code c) { return dict::is_hiragana(c) || dict::is_katakana(c) || c == dict::kChoon; }

}  // namespace

void carry_annotations(Line& line, const Charsets& tables) {
  auto& records = line.records;
  const std::size_t n = line.used;
  const auto code = [&](std::size_t k) { return reading::character_code(records[k]); };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n;) {
    if (code(i) == kOpenBracket && i + 1 < n && code(i + 1) == kSharp) {
      std::size_t end = i + 1, depth = 1;
      while (end < n && depth > 0) {
        const Code c = code(end++);
        depth += c == kOpenBracket ? 1 : c == kCloseBracket ? -1 : 0;
      }
      if (depth == 0 && carry_verbatim(line, tables, i, end, kept)) {
        ++kept;
        i = end;
        continue;
      }
    }
    if (kept != i) records[kept] = records[i];
    ++kept;
    ++i;
  }
  line.used = kept;
}

std::vector<words::GivenWord> take_ruby(Line& line, std::vector<std::size_t>* origin) {
  std::vector<words::GivenWord> given;
  if (origin != nullptr) origin->clear();
  auto& records = line.records;
  const std::size_t n = line.used;
  std::size_t kept = 0;  // records kept so far, moved to the front
  std::size_t bar = n;   // where the last ｜ since the last ruby was kept; n for none
  const auto code = [&](std::size_t k) { return reading::character_code(records[k]); };
  for (std::size_t i = 0; i < n; ++i) {
    const Code c = code(i);
    if (c == kOpen) {
      std::size_t close = i + 1;
      while (close < n && close - i - 1 <= kLongestRuby && ruby_kana(code(close))) ++close;
      const std::size_t ruby = close - i - 1;
      bool taken = close < n && code(close) == kClose && ruby > 0 && ruby <= kLongestRuby;
      std::size_t start = kept;
      if (taken && bar < kept) {
        // The text after ｜: kanji and kana, a kanji among them.
        start = bar + 1;
        bool kanji = false;
        for (std::size_t k = start; k < kept && taken; ++k) {
          const Code b = code(k);
          kanji = kanji || counts_into_base(b);
          taken = counts_into_base(b) || ruby_kana(b);
        }
        taken = taken && kanji && start < kept;
      } else if (taken) {
        while (start > 0 && counts_into_base(code(start - 1))) --start;
        bool kanji = false;
        for (std::size_t k = start; k < kept; ++k) kanji = kanji || dict::is_kanji(code(k));
        taken = kanji;
      }
      if (taken) {
        words::GivenWord word;
        for (std::size_t k = i + 1; k < close; ++k) {
          word.reading.push_back(dict::kata_to_hira(code(k)));
        }
        if (bar < kept && start == bar + 1) {
          // The ｜ goes: the covered text moves up into its place.
          for (std::size_t k = bar; k + 1 < kept; ++k) records[k] = records[k + 1];
          if (origin != nullptr) origin->erase(origin->begin() + static_cast<long>(bar));
          --kept;
          start = bar;
        }
        word.start = start;
        word.length = kept - start;
        given.push_back(std::move(word));
        bar = n;
        i = close;
        continue;
      }
      bar = n;  // a ｜ marks the text of the next 《 only
    }
    if (c == kBar) bar = kept;
    if (kept != i) records[kept] = records[i];
    if (origin != nullptr) origin->push_back(i);
    ++kept;
  }
  line.used = kept;
  return given;
}

void RubyMemory::apply(std::span<const reading::MojiBuf> records,
                       std::vector<words::GivenWord>& given) {
  const auto code = [&](std::size_t k) { return reading::character_code(records[k]); };
  formats::Codes surface;
  for (const words::GivenWord& g : given) {
    if (g.length < 2 || g.start + g.length > records.size()) continue;
    surface.clear();
    for (std::size_t k = g.start; k < g.start + g.length; ++k) surface.push_back(code(k));
    if (std::all_of(surface.begin(), surface.end(), counts_into_base)) {
      readings_[surface] = g.reading;
    }
  }
  if (readings_.empty()) return;
  found_.clear();
  std::size_t next = 0;  // the first given word at or after i
  for (std::size_t i = 0; i < records.size();) {
    while (next < given.size() && given[next].start + given[next].length <= i) ++next;
    if (next < given.size() && given[next].start <= i) {
      i = given[next].start + std::max<std::size_t>(given[next].length, 1);
      continue;
    }
    // A run of kanji starts here: the longest remembered word that starts it, short of the
    // next given word.
    if (!counts_into_base(code(i)) || (i > 0 && counts_into_base(code(i - 1)))) {
      ++i;
      continue;
    }
    const std::size_t limit = next < given.size() ? given[next].start : records.size();
    std::size_t run = i;
    while (run < limit && counts_into_base(code(run))) ++run;
    std::size_t length = 0;
    for (std::size_t l = run - i; l >= 2 && length == 0; --l) {
      surface.clear();
      for (std::size_t k = i; k < i + l; ++k) surface.push_back(code(k));
      if (const auto it = readings_.find(surface); it != readings_.end()) {
        words::GivenWord word;
        word.start = i;
        word.length = l;
        word.reading = it->second;
        found_.push_back(std::move(word));
        length = l;
      }
    }
    i += std::max<std::size_t>(length, 1);
  }
  if (found_.empty()) return;
  std::vector<words::GivenWord> all;
  all.reserve(given.size() + found_.size());
  std::merge(std::make_move_iterator(given.begin()), std::make_move_iterator(given.end()),
             std::make_move_iterator(found_.begin()), std::make_move_iterator(found_.end()),
             std::back_inserter(all),
             [](const words::GivenWord& a, const words::GivenWord& b) {
               return a.start < b.start;
             });
  given = std::move(all);
}

}  // namespace qor::detail
