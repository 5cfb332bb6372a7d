// align: a dynamic programme over (characters, kana) whose steps are the readings a kanji may
// take in a compound, with sound changes; share_out: the fallback that always succeeds.
#include "dict/align.h"

#include <algorithm>
#include <array>
#include <limits>

#include "formats/word_dictionary.h"

namespace dict {

namespace {

bool geminates(std::uint16_t c) {  // く き ち つ become っ before another kanji
  return c == 0x82AD || c == 0x82AB || c == 0x82BF || c == 0x82C2;
}

// Characters that take a reading of a kanji: the kanji, and 々 repeating the one before it.
bool takes_reading(std::uint16_t c) { return is_kanji(c) || c == kRepeat; }

// Punctuation inside a word (アクセラレーテッド・コンピューティング, ＤＯＳ／Ｖ) is not read: it
// takes no kana. The marks of the symbol row that stand for sounds are read: ー ゝ ゞ ヽ ヾ 々 〆
// 〇.
bool silent(std::uint16_t c) {
  if (c < 0x80)
    return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  return c >= 0x8140 && c <= 0x81FC && c != kChoon && !(c >= 0x8152 && c <= 0x815A);
}

// A kanji's candidate readings inside a word, with the sound changes of compounds: a voiced
// first kana (rendaku, 本棚 ほんだな; 発表 はっぴょう) and a last kana turned into っ before
// another kanji (学校 がっこう).
struct Fit {
  std::array<std::uint16_t, kReadingKana> kana;  // as the word has it
  std::uint8_t length;
  const Reading* base;  // before the sound change
  int cost;
};
// Appends the fits of a kanji to `out`, in the order they are tried.
void candidates(const KanjiReadings* k, bool last, std::vector<Fit>& out) {
  if (!k) return;
  auto add = [&](const Fit& f) {
    out.push_back(f);
    if (!last && geminates(f.kana[f.length - 1])) {
      Fit g = f;
      g.kana[g.length - 1] = kSmallTsu;
      ++g.cost;
      out.push_back(g);
    }
  };
  auto add_all = [&](const std::vector<Reading>& rs, int base) {
    for (const Reading& r : rs) {
      if (r.kana.empty() || r.kana.size() > kReadingKana) continue;  // no reading holds more
      Fit f{{}, static_cast<std::uint8_t>(r.kana.size()), &r, base};
      std::copy(r.kana.begin(), r.kana.end(), f.kana.begin());
      add(f);
      for (const Voicing& v : kVoicing) {
        if (r.kana[0] != v.plain) continue;
        for (std::uint16_t changed : {v.voiced, v.half}) {
          if (!changed) continue;
          Fit w = f;
          w.kana[0] = changed;
          w.cost = base + 1;
          add(w);
        }
      }
    }
  };
  add_all(k->on, 0);
  add_all(k->kun, 0);
  add_all(k->extra, 1);
}

}  // namespace

ReadingLookup lookup_in(const KanjiTable& table) {
  return [&table](std::uint16_t c) -> const KanjiReadings* {
    const auto it = table.find(c);
    return it == table.end() ? nullptr : &it->second;
  };
}

KanjiTable kanji_table(const formats::WordDictionary& dictionary) {
  KanjiTable out;
  for (std::uint32_t c = 0x8140; c <= 0xFCFC; ++c) {
    const auto readings = dictionary.kanji_readings(static_cast<std::uint16_t>(c));
    if (readings.empty()) continue;
    KanjiReadings& k = out[static_cast<std::uint16_t>(c)];
    for (const formats::KanjiReading& r : readings) {
      if (r.kana.empty() || r.kana.size() > kReadingKana) continue;
      (r.on ? k.on : k.kun).push_back({r.kana, r.on});
    }
  }
  return out;
}

std::optional<Aligned> align(const Codes& word, const Codes& kana, const ReadingLookup& lookup,
                             bool shortest_unknown) {
  const std::size_t n = word.size(), m = kana.size();
  constexpr int kInf = std::numeric_limits<int>::max() / 2;
  constexpr int kNoReading = -1, kUnknownReading = -2;
  struct Step {
    int cost = kInf;
    std::uint32_t from = 0;
    int fit = kNoReading;  // index into `fits`, or one of the two marks
  };
  std::vector<Step> dp((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> Step& { return dp[i * (m + 1) + j]; };
  at(0, 0).cost = 0;
  std::vector<Fit> fits;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t c = word[i];
    const bool kanji = takes_reading(c) && (is_kanji(c) || i > 0);
    const std::size_t first = fits.size();
    if (kanji) {
      const std::uint16_t own = c == kRepeat ? word[i - 1] : c;
      const bool last = i + 1 == n || !takes_reading(word[i + 1]);
      candidates(lookup(own), last, fits);
    }
    for (std::size_t j = 0; j <= m; ++j) {
      const Step& here = at(i, j);
      if (here.cost >= kInf) continue;
      auto relax = [&](std::size_t j2, int cost, int fit) {
        Step& next = at(i + 1, j2);
        if (here.cost + cost < next.cost)
          next = {here.cost + cost, static_cast<std::uint32_t>(j), fit};
      };
      if (!kanji) {
        if (j < m && kata_to_hira(c) == kana[j]) relax(j + 1, 0, kNoReading);
        if (silent(c)) relax(j, 0, kNoReading);
        continue;
      }
      for (std::size_t f = first; f < fits.size(); ++f) {
        const Fit& fit = fits[f];
        if (j + fit.length <= m && std::equal(fit.kana.begin(), fit.kana.begin() + fit.length,
                                              kana.begin() + static_cast<long>(j))) {
          relax(j + fit.length, fit.cost, static_cast<int>(f));
        }
      }
      for (std::size_t len = 1; len <= kReadingKana && j + len <= m; ++len) {
        if (!can_start(kana[j])) break;
        relax(j + len, kUnknown + (shortest_unknown ? static_cast<int>(len) : 0), kUnknownReading);
      }
    }
  }
  if (at(n, m).cost >= 2 * kUnknown) return std::nullopt;
  Aligned out;
  out.cost = at(n, m).cost;
  out.per_char.resize(n);
  out.base.resize(n);
  out.length.resize(n);
  for (std::size_t i = n, j = m; i > 0; --i) {
    const Step& s = at(i, j);
    out.length[i - 1] = j - s.from;
    if (s.fit == kUnknownReading) {
      const Reading r{Codes(kana.begin() + s.from, kana.begin() + static_cast<long>(j)), false};
      out.per_char[i - 1] = r;
      out.base[i - 1] = r;
    } else if (s.fit >= 0) {
      const Fit& f = fits[static_cast<std::size_t>(s.fit)];
      out.per_char[i - 1] = Reading{Codes(f.kana.begin(), f.kana.begin() + f.length), f.base->on};
      out.base[i - 1] = *f.base;
    }
    j = s.from;
  }
  return out;
}

std::optional<Aligned> align_word(const Codes& word, const Codes& kana,
                                  const std::map<std::uint16_t, Kanji>& known) {
  KanjiTable table;
  for (const auto& [code, k] : known) table[code] = {k.on, k.kun, {}, {}};
  return align(word, to_hiragana(kana), lookup_in(table));
}

std::optional<Aligned> split_pair(const Codes& kana) {
  const std::size_t m = kana.size();
  for (std::size_t d = 0; d <= m; ++d) {
    for (std::size_t cut : {m / 2 + d, m / 2 - std::min(d, m / 2)}) {
      if (cut == 0 || cut >= m || cut > kReadingKana || m - cut > kReadingKana) continue;
      if (!can_start(kana[0]) || !can_start(kana[cut])) continue;
      Aligned a;
      a.per_char.push_back(
          Reading{Codes(kana.begin(), kana.begin() + static_cast<long>(cut)), false});
      a.per_char.push_back(
          Reading{Codes(kana.begin() + static_cast<long>(cut), kana.end()), false});
      a.base = a.per_char;
      a.length = {cut, m - cut};
      a.cost = 2 * kUnknown;
      return a;
    }
  }
  return std::nullopt;
}

std::vector<std::uint8_t> share_out(const Codes& word, const Codes& kana) {
  const std::size_t n = word.size(), m = kana.size();
  constexpr int kInf = std::numeric_limits<int>::max() / 4;
  // Costs of a step: a kana of the word on its own kana is free; any character on a run of
  // kana costs where the run is longer than four, starts with a kana no reading starts with,
  // or is a kana of the word that does not match; a character with no kana at all (only when
  // the reading is too short for the word) costs most.
  auto step = [&](std::size_t i, std::size_t j, std::size_t len) {
    if (silent(word[i])) return len == 0 ? 0 : 50 + static_cast<int>(len);
    if (len == 0) return 1000;
    if (len == 1 && is_kana(word[i]) && kata_to_hira(word[i]) == kana[j]) return 0;
    int cost = is_kana(word[i]) ? 50 : 0;
    if (len > kReadingKana) cost += 10 * static_cast<int>(len - kReadingKana);
    if (!can_start(kana[j])) cost += 5;
    return cost;
  };
  // to_go[i][j]: the least cost of sharing kana[j..] over word[i..]
  std::vector<int> to_go((n + 1) * (m + 1), kInf);
  auto g = [&](std::size_t i, std::size_t j) -> int& { return to_go[i * (m + 1) + j]; };
  g(n, m) = 0;
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = 0; j <= m; ++j) {
      for (std::size_t len = 0; j + len <= m; ++len) {
        if (g(i + 1, j + len) >= kInf) continue;
        g(i, j) = std::min(g(i, j), step(i, j, len) + g(i + 1, j + len));
      }
    }
  }
  // the earliest characters take the longest runs among the cheapest ways
  std::vector<std::uint8_t> out;
  std::size_t j = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t take = 0;
    for (std::size_t len = m - j + 1; len-- > 0;) {
      if (g(i + 1, j + len) < kInf && step(i, j, len) + g(i + 1, j + len) == g(i, j)) {
        take = len;
        break;
      }
    }
    out.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(take, formats::kShareLength)));
    j += take;
  }
  return out;
}

Shares word_shares(const Codes& word, const Codes& kana, const ReadingLookup& lookup) {
  Shares out;
  if (const auto a = align(word, kana, lookup, true)) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      const auto& r = a->per_char[i];
      if (!r) {
        out.share.push_back(static_cast<std::uint8_t>(a->length[i]));
        continue;
      }
      bool on = r->on;
      // where an ON and a KUN reading sound alike (死 シ and し), a kanji with okurigana
      // after it reads KUN (死ぬ)
      if (on && i + 1 < word.size() && is_hiragana(word[i + 1])) {
        const KanjiReadings* k = lookup(word[i] == kRepeat ? word[i - 1] : word[i]);
        if (k && std::any_of(k->kun.begin(), k->kun.end(),
                             [&](const Reading& kun) { return kun.kana == a->base[i]->kana; }))
          on = false;
      }
      out.share.push_back(static_cast<std::uint8_t>(r->kana.size() | (on ? formats::kOnShare : 0)));
    }
    // one kanji took a reading none of its own (日本 に): laid over the word, not its own
    out.special = a->cost >= kUnknown;
    return out;
  }
  out.share = share_out(word, kana);
  out.special = true;
  return out;
}

}  // namespace dict
