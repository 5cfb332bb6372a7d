// mkkandic: reads KANJIDIC and EDICT, learns which reading a kanji takes where, writes kan.tbl.
#include "dict/mkkandic.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "dict/edict.h"
#include "dict/euc.h"
#include "dict/messages.h"
#include "dict/source.h"
#include "platform/exit.h"
#include "platform/io.h"
#include "formats/kanidx.h"

namespace dict {

namespace {

[[noreturn]] void fail(const std::string& message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{platform::kExitFatal};
}

std::map<std::uint16_t, KanjiData> parse_kanjidic(const std::string& path, Converter& conv) {
  const Source source = open_source(path);
  if (!source.file) fail(source.error == SourceError::kOpen ? cant_open(path) : cant_read(path));
  std::map<std::uint16_t, KanjiData> out;
  for_each_line(source.text(), [&](std::string_view raw, long number) {
    if (raw.empty() || raw[0] == '#') return;
    bool lost = false;
    auto line = conv.convert(raw, lost);
    if (!line || lost) fail(malformed(path, number, "a KANJIDIC"));
    KanjiData d;
    if (parse_kanjidic_line(*line, d) != KanjidicLine::kEntry)
      fail(malformed(path, number, "a KANJIDIC"));
    out[d.info.code] = std::move(d);
  });
  return out;
}

struct Built {
  std::vector<std::string> lines;
  std::size_t kinds[3] = {0, 0, 0};
  std::size_t context_rules = 0, position_rules = 0;
};

}  // namespace

int run(const std::vector<std::string_view>& args) {
  std::string kanjidic_path = kDefaultKanjidic, edict_path = kDefaultEdict, out_dir = ".";
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    std::string* target = a == "-k"   ? &kanjidic_path
                          : a == "-e" ? &edict_path
                          : a == "-o" ? &out_dir
                                      : nullptr;
    if (!target || i + 1 >= args.size()) {
      platform::write_stderr(bad_option(a));
      return platform::kExitFatal;
    }
    *target = std::string(args[++i]);
  }
  const bool progress = isatty(2) == 1;
  // progress overwrites itself on one screen line; each text is blanked out by the next
  std::size_t shown = 0;
  auto say = [&](const std::string& text) {
    if (!progress) return;
    platform::write_stderr("\r" + text +
                           std::string(shown > text.size() ? shown - text.size() : 0, ' '));
    shown = text.size();
  };

  std::optional<Converter> made = Converter::create();
  if (!made) fail(no_iconv());
  Converter& conv = *made;
  say("mkkandic: reading " + kanjidic_path);
  std::map<std::uint16_t, KanjiData> known = parse_kanjidic(kanjidic_path, conv);
  KanjiTable table;
  for (const auto& [code, k] : known) table[code] = {k.info.on, k.info.kun, k.extra, k.suffix_only};
  const ReadingLookup lookup = lookup_in(table);

  // EDICT: align every word's kana with its kanji and count where each reading occurs.
  const Source edict = open_source(edict_path);
  if (!edict.file)
    fail(edict.error == SourceError::kOpen ? cant_open(edict_path) : cant_read(edict_path));
  std::map<std::uint16_t, Tally> tallies;
  Neighbours seen;
  std::map<std::uint16_t, std::vector<Occurrence>> occurrences;
  struct Form {
    double weight = 0;
    bool like_iku = false;
  };
  std::map<std::pair<Codes, Codes>, Form> forms;  // a kanji with okurigana, by word and kana
  for_each_line(edict.text(), [&](std::string_view raw, long number) {
    if (progress && number % 20000 == 0) say(format("mkkandic: EDICT line %ld", number));
    if (raw.empty()) return;
    bool lost = false;
    auto line = conv.convert(raw, lost);
    if (!line) fail(malformed(edict_path, number, "an EDICT"));
    if (lost) return;  // a word Shift-JIS cannot write
    const std::optional<EdictLine> entry = parse_edict_line(*line);
    if (!entry) fail(malformed(edict_path, number, "an EDICT"));
    if (!entry->has_reading) return;  // a kana word
    const Codes& word = entry->surface;
    const Codes kana = to_hiragana(entry->reading);
    const bool common = entry->common;
    const WordTags tags = word_tags(entry->glosses);
    const double weight = common ? kCommonWeight : kOtherWeight;
    // The repeat mark 々 is no kanji to the reading stage and gets no reading: the kanji before
    // it takes the reading of both (様々 さまざま).
    if (word.size() == 2 && is_kanji(word[0]) && word[1] == kRepeat &&
        kana.size() <= kReadingKana && std::all_of(kana.begin(), kana.end(), is_kana)) {
      seen.add(word[0], false, kRepeat, 0, Reading{kana, false}, weight * kFormWeight);
      return;
    }
    std::size_t kanji = 0;
    for (std::uint16_t c : word) {
      if (is_kanji(c))
        ++kanji;
      else if (!is_kana(c))
        return;  // 々, letters, symbols: not a plain word
    }
    if (kanji == 0 || kana.empty()) return;
    if (std::any_of(kana.begin(), kana.end(), [](std::uint16_t c) { return !is_kana(c); })) return;
    std::optional<Aligned> a = align(word, kana, lookup);
    const bool pair = word.size() == 2 && kanji == 2;
    if (!a && pair && common) a = split_pair(kana);
    if (!a) return;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (!is_kanji(word[i]) || !a->per_char[i]) continue;
      const int context = 2 * (i > 0 && is_word_forming(word[i - 1])) +
                          (i + 1 < word.size() && is_word_forming(word[i + 1]));
      // the context rules give the plain reading; the sound changes of a pair are its own rules
      tallies[word[i]].add(context, *a->base[i], weight);
      occurrences[word[i]].push_back({i > 0 ? word[i - 1] : std::uint16_t{0},
                                      i + 1 < word.size() ? word[i + 1] : std::uint16_t{0}, context,
                                      *a->per_char[i], *a->base[i], weight});
      const Reading& read = *a->per_char[i];
      // A kana before a kanji inside a word is mostly the okurigana of a compound verb's first
      // part (売り上げ, 書き込み), which EDICT lists by the thousand and text uses far less; in
      // text the kana before a kanji is mostly a particle. Measured, rules on it lose.
      if (i > 0 && !is_hiragana(word[i - 1]))
        seen.add(word[i], true, word[i - 1], context, read, weight);
      // what text puts after the word: particles, する after a verbal noun, な after an
      // adjectival noun
      if (i + 1 < word.size()) {
        seen.add(word[i], false, word[i + 1], context, read, weight);
      } else {
        for (const Neighbour& f : kAround) {
          if (f.kind == Kind::kAny || (f.kind == Kind::kVerbal && tags.verbal) ||
              (f.kind == Kind::kAdjectival && tags.adjectival)) {
            seen.add(word[i], false, f.kana, context, read, weight * f.share, false);
          }
        }
      }
    }
    if (kanji == 1 && is_kanji(word[0]) && word.size() > 1) {
      Form& f = forms[{word, kana}];
      f.weight = std::max(f.weight, weight);
      f.like_iku = f.like_iku || tags.like_iku;
    }
  });

  // Which kanji get an entry.
  std::vector<Kanji> all;
  for (const auto& [code, k] : known) {
    if (!is_kanji(code)) continue;  // past 龠 the reading stage does not look kanji up
    const auto t = tallies.find(code);
    if (k.info.on.empty() && k.info.kun.empty() && t == tallies.end()) continue;
    all.push_back(k.info);
  }
  if (all.empty()) fail(no_kanji(kanjidic_path));
  const std::size_t candidates_total = all.size();
  const std::vector<Kanji> chosen = select_entries(std::move(all));
  std::map<std::uint16_t, std::array<std::optional<Reading>, 4>> readings;
  for (const Kanji& k : chosen) {
    const auto t = tallies.find(k.code);
    readings[k.code] =
        context_readings(known.at(k.code), t == tallies.end() ? nullptr : &t->second);
  }

  // Position rules: the neighbours beside which a kanji reads otherwise than its context rules
  // say, each worth what it would put right over the words and forms it was seen in.
  std::map<std::uint16_t, std::vector<Candidate>> position;
  // The kana a KUN reading's okurigana begins with, in every form of a common word (行う: 行わ
  // 行い 行っ ...), count for that reading.
  for (const Kanji& k : chosen) {
    for (const auto& [stem, okuri] : known.at(k.code).okurigana) {
      Codes word{k.code}, kana = stem;
      word.insert(word.end(), okuri.begin(), okuri.end());
      kana.insert(kana.end(), okuri.begin(), okuri.end());
      const auto f = forms.find({word, kana});
      if (f == forms.end() || f->second.weight < kCommonWeight) continue;
      for (std::uint16_t next : okurigana_starts(okuri)) {
        if (f->second.like_iku && next == kSoundChangeI) next = kSmallTsu;
        seen.add(k.code, false, next, 0, Reading{stem, false}, f->second.weight * kFormWeight);
      }
    }
  }
  auto find_candidates = [&] {
    position.clear();
    for (const auto& [key, counts] : seen.by_key) {
      const auto& [code, before, partner] = key;
      const auto r = readings.find(code);
      if (r == readings.end()) continue;
      if (std::optional<Candidate> c = best_rule(counts, r->second)) {
        c->rule = {before, partner, 0};
        position[code].push_back(*c);
      }
    }
  };
  find_candidates();
  // Where a position rule reads a kanji, its context rules do not: they are chosen once more
  // from the words its position rules leave, and the position rules again against them. The new
  // entry is kept where it reads more of the kanji's words right.
  const auto first_readings = readings;
  const auto first_position = position;
  auto rules_of = [](const std::map<std::uint16_t, std::vector<Candidate>>& m, std::uint16_t c) {
    const auto it = m.find(c);
    return it == m.end() ? std::vector<Candidate>{} : it->second;
  };
  for (const Kanji& k : chosen) {
    const Entry e = make_entry(k.code, first_readings.at(k.code), rules_of(first_position, k.code));
    std::set<std::pair<bool, std::uint16_t>> covered;
    for (const PositionRule& p : e.position) covered.insert({p.before, p.partner});
    Tally rest;
    for (const Occurrence& o : occurrences[k.code]) {
      if (covered.count({true, o.before}) || covered.count({false, o.after})) continue;
      rest.add(o.context, o.base, o.weight);
    }
    readings[k.code] = context_readings(known.at(k.code), &rest);
  }
  find_candidates();
  for (const Kanji& k : chosen) {
    const auto& words = occurrences[k.code];
    const double now =
        score(make_entry(k.code, readings.at(k.code), rules_of(position, k.code)), words);
    const double was = score(
        make_entry(k.code, first_readings.at(k.code), rules_of(first_position, k.code)), words);
    if (now <= was) {
      readings[k.code] = first_readings.at(k.code);
      position[k.code] = rules_of(first_position, k.code);
    }
  }

  Built built;
  std::size_t dropped = 0;
  for (const Kanji& k : chosen) {
    dropped += k.dropped;
    Entry e = make_entry(k.code, readings.at(k.code), position[k.code]);
    const std::string line = entry_line(e);
    built.kinds[static_cast<unsigned char>(line[1]) - 0x50]++;
    built.context_rules += e.context.size();
    built.position_rules += e.position.size();
    built.lines.push_back(line);
  }

  const std::string tbl_path = out_dir + "/kan.tbl", idx_path = out_dir + "/kan.idx";
  {
    auto out = platform::Writer::create(tbl_path, platform::Mode::kText);
    if (!out) fail(cant_write(tbl_path));
    for (const std::string& l : built.lines) {
      out->write(l);
      out->put('\n');
    }
    if (!out->close()) fail(cant_write(tbl_path));
  }
  auto tbl = platform::Reader::open(tbl_path, platform::Mode::kText);
  if (!tbl) fail(cant_open(tbl_path));
  const reading::KanIdxResult idx = reading::build_kan_idx(*tbl);
  if (!idx.error.empty()) fail(index_failed(tbl_path, idx.error));
  {
    auto out = platform::Writer::create(idx_path, platform::Mode::kBinary);
    if (!out) fail(cant_write(idx_path));
    out->write(reading::kan_idx_bytes(idx.entries));
    if (!out->close()) fail(cant_write(idx_path));
  }
  // The grade table: each kanji KANJIDIC gives a school grade, in ascending code order.
  const std::string grade_path = out_dir + "/kangrade.tbl";
  {
    auto out = platform::Writer::create(grade_path, platform::Mode::kText);
    if (!out) fail(cant_write(grade_path));
    out->write(grade_lines(known));
    if (!out->close()) fail(cant_write(grade_path));
  }
  if (progress) platform::write_stderr("\n");

  auto out = platform::Writer::standard_output(platform::Mode::kBinary);
  out.write(format(
      "mkkandic: %zu entries (kind 1: %zu, kind 2: %zu, kind 3: %zu); %zu of %zu kanji left out\n",
      built.lines.size(), built.kinds[0], built.kinds[1], built.kinds[2],
      candidates_total - chosen.size(), candidates_total));
  out.write(
      format("mkkandic: rules: %zu context, %zu position; readings dropped as too long: %zu\n",
             built.context_rules, built.position_rules, dropped));
  return out.close() ? platform::kExitOk : platform::kExitFatal;
}

}  // namespace dict
