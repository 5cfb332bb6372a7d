// The rule learning of kan.tbl: context readings, position rules, their scores.
#include "dict/rules.h"

#include <algorithm>

namespace dict {

namespace {

struct ConjugationRow {
  const char* ending;
  const char* forms;
};
// hiragana as Shift-JIS: the ending, then the kana its forms begin with
constexpr ConjugationRow kConjugation[] = {
    {"\x82\xa4", "\x82\xed\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xc1"},  // う: わいうえおっ
    {"\x82\xad", "\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1\x82\xa2"},  // く: かきくけこい
    {"\x82\xae", "\x82\xaa\x82\xac\x82\xae\x82\xb0\x82\xb2\x82\xa2"},  // ぐ: がぎぐげごい
    {"\x82\xb7", "\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb"},          // す: さしすせそ
    {"\x82\xc2", "\x82\xbd\x82\xbf\x82\xc2\x82\xc4\x82\xc6\x82\xc1"},  // つ: たちつてとっ
    {"\x82\xca", "\x82\xc8\x82\xc9\x82\xca\x82\xcb\x82\xcc\x82\xf1"},  // ぬ: なにぬねのん
    {"\x82\xd4", "\x82\xce\x82\xd1\x82\xd4\x82\xd7\x82\xda\x82\xf1"},  // ぶ: ばびぶべぼん
    {"\x82\xde", "\x82\xdc\x82\xdd\x82\xde\x82\xdf\x82\xe0\x82\xf1"},  // む: まみむめもん
    {"\x82\xe9", "\x82\xe7\x82\xe8\x82\xe9\x82\xea\x82\xeb\x82\xc1"},  // る: らりるれろっ
    {"\x82\xa2", "\x82\xa9\x82\xad\x82\xaf\x82\xa2\x82\xb3\x82\xbb"},  // い: かくけいさそ
};

}  // namespace

// Looks a single kana up in kConjugation: く gives the six starts かきくけこい, so 書く also covers 書き and
// 書い. okuri must hold at least one kana, since okuri[0] is read unchecked.
std::vector<std::uint16_t> okurigana_starts(const Codes& okuri) {
  if (okuri.size() > 1) return {okuri[0]};
  for (const ConjugationRow& r : kConjugation) {
    const Codes ending = decode(r.ending);
    if (ending[0] != okuri[0]) continue;
    return decode(r.forms);
  }
  return {okuri[0]};
}

std::vector<Kanji> select_entries(std::vector<Kanji> all) {
  // The leading number keeps the groups apart, so a kanji with a frequency goes before one that
  // has only a grade. The code breaks ties, so the cut at kMaxEntries does not depend on the order
  // of the input.
  auto rank = [](const Kanji& k) {
    if (k.freq) return std::make_tuple(0, k.freq, k.code);
    if (k.grade) return std::make_tuple(1, k.grade, k.code);
    const bool level1 = k.jis >= 0x3021 && k.jis < 0x5000;
    return std::make_tuple(level1 ? 2 : 3, 0, k.code);
  };
  std::sort(all.begin(), all.end(),
            [&](const Kanji& a, const Kanji& b) { return rank(a) < rank(b); });
  if (all.size() > kMaxEntries) all.resize(kMaxEntries);
  std::sort(all.begin(), all.end(), [](const Kanji& a, const Kanji& b) { return a.code < b.code; });
  return all;
}

namespace {

// Picks the reading of greatest weight. The test is strict and the map runs in kana order, so a
// tie goes to the kana that sorts first; with no weight above zero there is no reading.
std::optional<Reading> best(const std::map<Codes, std::pair<double, bool>>& counts) {
  std::optional<Reading> out;
  double top = 0;
  for (const auto& [kana, v] : counts) {
    if (v.first > top) top = v.first, out = Reading{kana, v.second};
  }
  return out;
}

}  // namespace

// Takes the tally's own winner for each context, then fills the gaps. t may be null. All four stay
// empty when neither the words nor KANJIDIC have a reading; make_entry and best_rule dereference
// all four, so such a kanji must not reach them.
std::array<std::optional<Reading>, 4> context_readings(const KanjiData& k, const Tally* t) {
  std::array<std::optional<Reading>, 4> out;
  std::map<Codes, std::pair<double, bool>> compound;
  if (t) {
    for (int c = 0; c < 4; ++c)
      out[static_cast<std::size_t>(c)] = best(t->by_context[static_cast<std::size_t>(c)]);
    // Contexts 1 to 3 are pooled: a reading with weights 1, 2 and 0.2 there competes as 3.2.
    for (int c = 1; c < 4; ++c) {
      for (const auto& [kana, v] : t->by_context[static_cast<std::size_t>(c)]) {
        auto& slot = compound[kana];
        slot.second = v.second;
        slot.first += v.first;
      }
    }
  }
  std::optional<Reading> in_compound = best(compound);
  if (!in_compound) {
    if (!k.info.on.empty())
      in_compound = k.info.on[0];
    else if (!k.info.kun.empty())
      in_compound = k.info.kun[0];
  }
  std::optional<Reading> alone =
      !k.info.kun.empty() ? std::optional<Reading>(k.info.kun[0]) : in_compound;
  if (!out[0]) out[0] = alone;
  for (std::size_t c = 1; c < 4; ++c) {
    if (!out[c]) out[c] = in_compound ? in_compound : alone;
  }
  // A kanji known only from a word of its own (no reading of KANJIDIC fits) reads so everywhere.
  for (std::size_t c = 0; c < 4; ++c) {
    for (std::size_t d = 0; d < 4 && !out[c]; ++d) out[c] = out[d];
  }
  return out;
}

// Compares whole tags within each pair of brackets: "(n,vs)" is split into n and vs and sets
// verbal, while vs-s sets nothing.
WordTags word_tags(std::string_view glosses) {
  WordTags out;
  for (std::size_t open = glosses.find('('); open != std::string_view::npos;
       open = glosses.find('(', open + 1)) {
    const std::size_t close = glosses.find(')', open);
    if (close == std::string_view::npos) break;
    std::string_view tags = glosses.substr(open + 1, close - open - 1);
    while (!tags.empty()) {
      const std::size_t comma = tags.find(',');
      const std::string_view tag = tags.substr(0, comma);
      if (tag == "vs") out.verbal = true;
      if (tag == "adj-na") out.adjectival = true;
      if (tag == "v5k-s") out.like_iku = true;
      if (comma == std::string_view::npos) break;
      tags.remove_prefix(comma + 1);
    }
  }
  return out;
}

std::optional<Candidate> best_rule(const Neighbours::Counts& counts,
                                   const std::array<std::optional<Reading>, 4>& by_context) {
  Neighbours::Weight already;
  std::map<Codes, Neighbours::Weight> right;
  for (const auto& [at, w] : counts) {
    const auto& [context, kana] = at;
    if (by_context[static_cast<std::size_t>(context)]->kana == kana) {
      already.in_word += w.in_word;
      already.around += w.around;
    }
    // A position rule does not ask for the context, so a kana's weights are added up across them.
    Neighbours::Weight& r = right[kana];
    r.in_word += w.in_word;
    r.around += w.around;
    r.on = w.on;
  }
  std::optional<Candidate> out;
  for (const auto& [kana, w] : right) {
    if (w.in_word == 0) continue;
    // With 3 against 1 in words and 0 against 0.5 around them, the gain is 2 - 0.5 = 1.5; with 0.5
    // against 0 around them it stays 2.
    const double gain = w.in_word - already.in_word + std::min(0.0, w.around - already.around);
    if (gain >= kMinGain && (!out || gain > out->gain)) out = Candidate{{}, {kana, w.on}, gain};
  }
  return out;
}

Entry make_entry(std::uint16_t code, const std::array<std::optional<Reading>, 4>& per_context,
                 std::vector<Candidate> cands) {
  Entry e{code, {}, {}};
  for (int c = 0; c < 4; ++c) {
    const Reading& r = *per_context[static_cast<std::size_t>(c)];
    int mask = 0;
    // Bit d is set when context d reads the same as c. With A in context 0 and B in the others, c
    // = 0 gives 0001 and c = 1 gives 1110; c = 2 gives 1110 again, and its bit 1 shows the rule is
    // there already.
    for (int d = 0; d < 4; ++d) mask |= (*per_context[static_cast<std::size_t>(d)] == r) << d;
    if (mask & ((1 << c) - 1)) continue;  // already written for an earlier context
    e.context.push_back({kOpForMask[static_cast<std::size_t>(mask)], r});
  }
  // Best gain first, because the first matching rule wins and a long line loses rules from its
  // end.
  std::stable_sort(cands.begin(), cands.end(),
                   [](const Candidate& a, const Candidate& b) { return a.gain > b.gain; });
  for (const Candidate& c : cands) {
    if (e.position.size() == kMaxPositionRules) break;
    std::size_t n = 0;
    while (n < e.context.size() && !(e.context[n].reading == c.reading)) ++n;
    if (n == e.context.size()) {
      // A new reading would get number n + 1, so n = 9 would need a second digit. The loop goes
      // on, because a later candidate may use a reading already listed.
      if (n >= kMaxContextRules || n >= kMaxRuleNumber) continue;
      // No context asked for this reading, so it is written with kNever and serves only as the
      // target of position rules.
      e.context.push_back({kNever, c.reading});
    }
    if (n + 1 > kMaxRuleNumber) continue;
    PositionRule p = c.rule;
    p.rule = n + 1;
    e.position.push_back(p);
  }
  // the line end is CR LF; a longer line would be cut short by the reading stage
  while (entry_line(e).size() + 2 > kMaxLineBytes && !e.position.empty()) e.position.pop_back();
  return e;
}

double score(const Entry& e, const std::vector<Occurrence>& occurrences) {
  double right = 0;
  for (const Occurrence& o : occurrences) {
    const Reading* got = nullptr;
    for (const PositionRule& p : e.position) {
      if (p.partner == (p.before ? o.before : o.after)) {
        got = &e.context[p.rule - 1].reading;
        break;
      }
    }
    for (std::size_t i = 0; !got && i < e.context.size(); ++i) {
      // Searches kOpForMask backwards for the contexts an op stands for: the op of mask 1110
      // covers context 2, since 14 >> 2 is 3, an odd number.
      for (std::size_t mask = 0; mask < 16; ++mask) {
        if (kOpForMask[mask] == e.context[i].op && (mask >> o.context & 1))
          got = &e.context[i].reading;
      }
    }
    // Only the kana are compared, not the ON flag; an occurrence that no rule covers adds nothing.
    if (got && got->kana == o.read.kana) right += o.weight;
  }
  return right;
}

}  // namespace dict
