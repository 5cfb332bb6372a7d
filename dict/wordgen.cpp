// The word-level knowledge of mkworddic: tags to classes, conjugation tables, the readers of
// segment.tbl and skkdic lines.
#include "dict/wordgen.h"

#include <algorithm>
#include <array>

namespace dict {

using formats::WordClass;
using formats::WordForm;

namespace {

// hiragana, as Shift-JIS codes
constexpr std::uint16_t kI = 0x82A2, kU = 0x82A4, kE = 0x82A6, kO = 0x82A8;
constexpr std::uint16_t kKa = 0x82A9, kKi = 0x82AB, kKu = 0x82AD, kKe = 0x82AF, kKo = 0x82B1;
constexpr std::uint16_t kGa = 0x82AA, kGi = 0x82AC, kGu = 0x82AE, kGe = 0x82B0, kGo = 0x82B2;
constexpr std::uint16_t kSa = 0x82B3, kShi = 0x82B5, kSu = 0x82B7, kSe = 0x82B9, kSo = 0x82BB;
constexpr std::uint16_t kJi = 0x82B6, kZu = 0x82B8, kZe = 0x82BA;
constexpr std::uint16_t kTa = 0x82BD, kChi = 0x82BF, kTsu = 0x82C2, kTe = 0x82C4, kTo = 0x82C6;
constexpr std::uint16_t kNa = 0x82C8, kNi = 0x82C9, kNu = 0x82CA, kNe = 0x82CB, kNo = 0x82CC;
constexpr std::uint16_t kBa = 0x82CE, kBi = 0x82D1, kBu = 0x82D4, kBe = 0x82D7, kBo = 0x82DA;
constexpr std::uint16_t kMa = 0x82DC, kMi = 0x82DD, kMu = 0x82DE, kMe = 0x82DF, kMo = 0x82E0;
constexpr std::uint16_t kYo = 0x82E6;
constexpr std::uint16_t kRa = 0x82E7, kRi = 0x82E8, kRu = 0x82E9, kRe = 0x82EA, kRo = 0x82EB;
constexpr std::uint16_t kWa = 0x82ED, kN = 0x82F1;
constexpr std::uint16_t kKuru = 0x9788;  // 来
constexpr std::uint16_t kWideSpace = 0x8140;

// A godan row: the ending of the dictionary form and the kana of its stems (0 for none).
struct GodanRow {
  std::string_view tag;
  // inflect puts each of these after the stem and skips a form whose kana is 0, as v5s has no
  // sound change: 話した uses the continuative 話し.
  std::uint16_t end, irrealis, continuative, conditional, volitional, sound;
  std::uint16_t also_continuative = 0;  // いらっしゃい beside いらっしゃり
};
// A tag has one row, as inflect stops at the first that matches. v5k and v5k-s differ only in the
// last kana, 書い against 行っ.
constexpr GodanRow kGodan[] = {
    {"v5u", kU, kWa, kI, kE, kO, kSmallTsu},
    {"v5u-s", kU, kWa, kI, kE, kO, 0},
    {"v5k", kKu, kKa, kKi, kKe, kKo, kI},
    {"v5k-s", kKu, kKa, kKi, kKe, kKo, kSmallTsu},
    {"v5g", kGu, kGa, kGi, kGe, kGo, kI},
    {"v5s", kSu, kSa, kShi, kSe, kSo, 0},
    {"v5t", kTsu, kTa, kChi, kTe, kTo, kSmallTsu},
    {"v5n", kNu, kNa, kNi, kNe, kNo, kN},
    {"v5b", kBu, kBa, kBi, kBe, kBo, kN},
    {"v5m", kMu, kMa, kMi, kMe, kMo, kN},
    {"v5r", kRu, kRa, kRi, kRe, kRo, kSmallTsu},
    {"v5r-i", kRu, 0, kRi, kRe, kRo, kSmallTsu},
    {"v5aru", kRu, kRa, kRi, kRe, kRo, kSmallTsu, kI},
};

bool ends_with(const Codes& s, std::initializer_list<std::uint16_t> tail) {
  // The length is tested first, for s.end() minus the tail could otherwise point before the start.
  return s.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), s.end() - static_cast<long>(tail.size()));
}
Codes cut(const Codes& s, std::size_t n) {
  return Codes(s.begin(), s.end() - static_cast<long>(n));
}
Codes plus(Codes s, std::initializer_list<std::uint16_t> tail) {
  s.insert(s.end(), tail.begin(), tail.end());
  return s;
}

// The letter skkdic's okuri-ari keys give each hiragana (ぁ to ん).
constexpr std::string_view kOkuriLetters =
    "aaiiuueeoo"
    "kgkgkgkgkg"
    "szszszszsz"
    "tdtdttdtdtd"
    "nnnnn"
    "hbphbphbphbphbp"
    "mmmmm"
    "yyyyyy"
    "rrrrr"
    "wwwwwn";
// One letter for each code from ぁ (0x829F) to ん (0x82F1), 83 in all, so rank can index by the
// distance from ぁ: く is 0x82AD, index 14, letter k.
static_assert(kOkuriLetters.size() == 0x82F1 - 0x829F + 1);

std::string bytes(const Codes& c) {
  std::string s;
  for (std::uint16_t x : c) put_code(s, x);
  return s;
}

}  // namespace

// The listed tags are tried before the test for a leading v, so vs counts as a noun while vs-s, vt
// and vi come out as verbs. Tags that name no class, such as uk, give nothing.
std::optional<WordClass> tag_class(std::string_view t) {
  if (t == "n" || t == "n-adv" || t == "n-t" || t == "n-pr" || t == "adj-no" || t == "vs")
    return WordClass::noun;
  if (t == "pn") return WordClass::pronoun;
  if (t == "adj-na" || t == "adj-t") return WordClass::adjectival_noun;
  if (t == "adj-i" || t == "adj-ix") return WordClass::adjective;
  if (t == "adv" || t == "adv-to") return WordClass::adverb;
  if (t == "prt") return WordClass::particle;
  if (t == "aux" || t == "aux-v" || t == "aux-adj" || t == "cop" || t == "cop-da")
    return WordClass::auxiliary;
  if (t == "suf" || t == "n-suf") return WordClass::suffix;
  if (t == "pref" || t == "n-pref") return WordClass::prefix;
  if (t == "ctr") return WordClass::counter;
  if (t == "conj") return WordClass::conjunction;
  if (t == "int") return WordClass::interjection;
  if (t == "exp") return WordClass::expression;
  if (t == "adj-pn") return WordClass::prenominal;
  if (t == "num") return WordClass::numeral;
  if (t.size() >= 2 && t[0] == 'v' && t != "vs" && t != "vulg" && t != "vidg")
    return WordClass::verb;
  return std::nullopt;
}

// Accepts just the tags inflect has forms for. The two must be changed together: inflect returns
// an empty list for a tag it does not know.
std::optional<WordClass> conjugation_class(std::string_view t) {
  if (t == "adj-i" || t == "adj-ix") return WordClass::adjective;
  if (t == "v1" || t == "v1-s" || t == "vs-s" || t == "vs-i" || t == "vz" || t == "vk")
    return WordClass::verb;
  for (const GodanRow& r : kGodan)
    if (r.tag == t) return WordClass::verb;
  return std::nullopt;
}

WordTagging tagging(const EdictLine& line) {
  WordTagging out;
  bool classed = false;
  // A word tagged a prefix and also something that stands alone (数 すう: pref, n, n-suf)
  // is not only a prefix: it takes the class that does not ask for a word after it.
  bool prefix_first = false;
  bool all_old = !line.senses.empty();
  bool odd_kana = false, odd_kanji = false;
  for (const EdictSense& s : line.senses) {
    bool old = false;
    for (const std::string& t : s.tags) {
      if (const auto c = tag_class(t)) {
        if (!classed) {
          out.word_class = *c;
          classed = true;
          prefix_first = *c == formats::WordClass::prefix;
        } else if (prefix_first && *c != formats::WordClass::prefix) {
          out.word_class = *c;
          prefix_first = false;
        }
      }
      if (t == "vt") out.tags |= formats::kTransitive;
      if (t == "vi") out.tags |= formats::kIntransitive;
      if (conjugation_class(t) &&
          std::find(out.conjugations.begin(), out.conjugations.end(), t) == out.conjugations.end())
        out.conjugations.push_back(t);
      if (t == "ik" || t == "ok") odd_kana = true;
      // (Not io, an okurigana left out: 済 of インストール済, 取扱 are the spellings of official
      // and technical writing, which leaves them out by rule.)
      if (t == "oK" || t == "iK") odd_kanji = true;
      if (t == "arch" || t == "obs" || t == "obsc" || t == "rare") old = true;
      // Like a phrase, a word is usually written in kana when its first sense is: 人 ひと is
      // written so only as the name of the species, its third sense.
      if (t == "uk" && &s == &line.senses.front()) out.flags |= formats::kUsuallyKana;
    }
    all_old = all_old && old;
  }
  if (all_old || odd_kana || odd_kanji) out.flags |= formats::kIrregular;
  out.odd_kanji_only = odd_kanji && !odd_kana && !all_old;
  if (line.common) out.flags |= formats::kPriority;
  // A phrase is what the word is first of all: a verb with a last sense of (int,exp) such as
  // 違う (違うか, isn't it?) is a verb, and its stems must not pay for a phrase.
  if (!line.senses.empty() && line.senses.front().has("exp")) out.flags |= formats::kPhrase;
  if (line.has("proverb") || line.has("yoji")) out.tags |= formats::kSaying;
  if (line.has("suf") || line.has("n-suf")) out.tags |= formats::kSuffixSense;
  if (line.has("pref") || line.has("n-pref")) out.tags |= formats::kPrefixSense;
  if (line.has("ctr")) out.tags |= formats::kCounterSense;
  // (An honorific word of its own, not a suffix or prefix that makes one: 方 かた, a person, but
  // not 上 うえ for its suffix of 父上.)
  for (const EdictSense& s : line.senses) {
    if (s.has("hon") && !s.has("suf") && !s.has("n-suf") && !s.has("pref")) {
      out.tags |= formats::kHonorific;
    }
  }
  if (out.word_class == formats::WordClass::suffix && !line.senses.empty() &&
      line.senses.front().has("n")) {
    out.tags |= formats::kAlsoNoun;
  }
  if (out.word_class == formats::WordClass::interjection && line.has("n")) {
    out.tags |= formats::kAlsoNoun;
  }
  if (line.has("vs")) out.tags |= formats::kTakesSuru;
  // (So may a noun with a sense of an adverb: 余り あまり, (not) very; or of a particle that
  // says how much, which stands between a count and its verb: 二度ほど回して.)
  if (line.has("n-adv") || line.has("n-t") ||
      (out.word_class == formats::WordClass::noun && (line.has("adv") || line.has("prt")))) {
    out.tags |= formats::kAdverbial;
  }
  out.senses = static_cast<std::uint8_t>(std::min<std::size_t>(line.senses.size(), 255));
  return out;
}

std::vector<Inflected> inflect(const Codes& s, const Codes& r, std::string_view tag) {
  std::vector<Inflected> out;
  auto add = [&](Codes surface, Codes reading, WordForm form, bool potential = false) {
    if (!surface.empty() && !reading.empty())
      out.push_back({std::move(surface), std::move(reading), form, potential});
  };
  for (const GodanRow& row : kGodan) {
    if (row.tag != tag) continue;
    if (!ends_with(s, {row.end}) || !ends_with(r, {row.end}) || s.size() < 2) return out;
    const Codes ss = cut(s, 1), rs = cut(r, 1);
    add(s, r, WordForm::base);
    const std::pair<std::uint16_t, WordForm> stems[] = {
        {row.irrealis, WordForm::irrealis},
        {row.continuative, WordForm::continuative},
        {row.also_continuative, WordForm::continuative},
        {row.conditional, WordForm::conditional},
        {row.volitional, WordForm::volitional},
        {row.sound, WordForm::sound_change}};
    for (const auto& [kana, form] : stems) {
      if (kana == 0) continue;
      // The volitional is written with its う: 読もう is one word, as でしょう and だろう are.
      if (form == WordForm::volitional) add(plus(ss, {kana, kU}), plus(rs, {kana, kU}), form);
      else add(plus(ss, {kana}), plus(rs, {kana}), form);
    }
    // The potential, an ichidan verb of the conditional's kana (外せる, 外せ before ない, ます,
    // た, て): EDICT enters it for a few verbs only. ある and the honorific verbs (なさる,
    // おっしゃる) have none.
    if (row.conditional != 0 && row.tag != "v5r-i" && row.tag != "v5aru") {
      add(plus(ss, {row.conditional, kRu}), plus(rs, {row.conditional, kRu}), WordForm::base,
          true);
      add(plus(ss, {row.conditional}), plus(rs, {row.conditional}), WordForm::stem, true);
    }
    return out;
  }
  if (tag == "v1" || tag == "v1-s") {
    if (!ends_with(s, {kRu}) || !ends_with(r, {kRu}) || s.size() < 2) return out;
    const Codes ss = cut(s, 1), rs = cut(r, 1);
    add(s, r, WordForm::base);
    add(ss, rs, WordForm::stem);  // 食べ: before ない, ます, た, て
    add(plus(ss, {kRe}), plus(rs, {kRe}), WordForm::conditional);
    add(plus(ss, {kYo, kU}), plus(rs, {kYo, kU}), WordForm::volitional);
    add(plus(ss, {kRo}), plus(rs, {kRo}), WordForm::volitional);  // the imperative 食べろ
    return out;
  }
  if (tag == "vs-s" || tag == "vs-i") {
    if (!ends_with(s, {kSu, kRu}) || !ends_with(r, {kSu, kRu})) return out;
    const Codes ss = cut(s, 2), rs = cut(r, 2);
    add(s, r, WordForm::base);
    if (tag == "vs-s") {  // 愛する: 愛さ 愛し 愛す 愛せ
      add(plus(ss, {kSa}), plus(rs, {kSa}), WordForm::irrealis);
      add(plus(ss, {kShi}), plus(rs, {kShi}), WordForm::continuative);
      add(plus(ss, {kSu}), plus(rs, {kSu}), WordForm::base);
      add(plus(ss, {kSe}), plus(rs, {kSe}), WordForm::conditional);
    } else {  // する: し さ せ しよ すれ
      add(plus(ss, {kShi}), plus(rs, {kShi}), WordForm::continuative);
      add(plus(ss, {kSa}), plus(rs, {kSa}), WordForm::irrealis);
      add(plus(ss, {kSe}), plus(rs, {kSe}), WordForm::irrealis);
      add(plus(ss, {kShi, kYo, kU}), plus(rs, {kShi, kYo, kU}), WordForm::volitional);
      add(plus(ss, {kSu, kRe}), plus(rs, {kSu, kRe}), WordForm::conditional);
    }
    return out;
  }
  if (tag == "vz") {  // 信ずる: 信ぜ 信じ 信ずれ 信じよ
    if (!ends_with(s, {kZu, kRu}) || !ends_with(r, {kZu, kRu})) return out;
    const Codes ss = cut(s, 2), rs = cut(r, 2);
    add(s, r, WordForm::base);
    add(plus(ss, {kZe}), plus(rs, {kZe}), WordForm::irrealis);
    add(plus(ss, {kJi}), plus(rs, {kJi}), WordForm::continuative);
    add(plus(ss, {kZu, kRe}), plus(rs, {kZu, kRe}), WordForm::conditional);
    add(plus(ss, {kJi, kYo, kU}), plus(rs, {kJi, kYo, kU}), WordForm::volitional);
    return out;
  }
  if (tag == "vk") {  // 来る くる: 来 こ, 来 き, 来れ くれ, 来よう こよう, 来い こい
    if (!ends_with(r, {kKu, kRu})) return out;
    const Codes rs = cut(r, 2);
    if (ends_with(s, {kKuru, kRu})) {
      const Codes ss = cut(s, 1);  // keeps 来
      add(s, r, WordForm::base);
      add(ss, plus(rs, {kKo}), WordForm::irrealis);
      add(ss, plus(rs, {kKi}), WordForm::continuative);
      add(plus(ss, {kRe}), plus(rs, {kKu, kRe}), WordForm::conditional);
      add(plus(ss, {kYo, kU}), plus(rs, {kKo, kYo, kU}), WordForm::volitional);
      add(plus(ss, {kI}), plus(rs, {kKo, kI}), WordForm::volitional);  // the imperative 来い
    } else if (ends_with(s, {kKu, kRu})) {
      const Codes ss = cut(s, 2);
      add(s, r, WordForm::base);
      add(plus(ss, {kKo}), plus(rs, {kKo}), WordForm::irrealis);
      add(plus(ss, {kKi}), plus(rs, {kKi}), WordForm::continuative);
      add(plus(ss, {kKu, kRe}), plus(rs, {kKu, kRe}), WordForm::conditional);
      add(plus(ss, {kKo, kYo, kU}), plus(rs, {kKo, kYo, kU}), WordForm::volitional);
      add(plus(ss, {kKo, kI}), plus(rs, {kKo, kI}), WordForm::volitional);
    }
    return out;
  }
  if (tag == "adj-i" || tag == "adj-ix") {
    Codes ss, rs;
    if (tag == "adj-ix") {  // いい, 良い よい: the forms are those of よい (よく, よかっ)
      if (!ends_with(r, {kI, kI})) return out;
      rs = plus(cut(r, 2), {kYo});
      ss = ends_with(s, {kI, kI}) ? plus(cut(s, 2), {kYo}) : cut(s, 1);
    } else {
      if (!ends_with(s, {kI}) || !ends_with(r, {kI}) || s.size() < 2) return out;
      ss = cut(s, 1), rs = cut(r, 1);
    }
    add(s, r, WordForm::base);
    // 高 and 小さ before さ, そう, すぎる; a stem of kana alone (すご) would be found in every
    // run of kana
    if (std::any_of(ss.begin(), ss.end(), is_kanji)) add(ss, rs, WordForm::stem);
    add(plus(ss, {kKu}), plus(rs, {kKu}), WordForm::continuative);
    add(plus(ss, {kKa, kSmallTsu}), plus(rs, {kKa, kSmallTsu}), WordForm::sound_change);
    add(plus(ss, {kKe, kRe}), plus(rs, {kKe, kRe}), WordForm::conditional);
    add(plus(ss, {kKa, kRo}), plus(rs, {kKa, kRo}), WordForm::irrealis);
    return out;
  }
  return out;
}

// Carries the base's shares, the number of kana each character reads, over to one of its forms:
// the common start keeps its shares and each character after it gets 1. With shares 1, 1 for 書く,
// the form 書こう keeps 1 for 書 and gets 1, 1 for こう, which sums to the three kana of かこう. shares
// needs an entry for each character the base has in common with the form.
std::optional<std::vector<std::uint8_t>> form_shares(const Codes& base,
                                                     const std::vector<std::uint8_t>& shares,
                                                     const Inflected& form) {
  std::size_t keep = 0;
  while (keep < base.size() && keep < form.surface.size() && base[keep] == form.surface[keep])
    ++keep;
  // the ending of a form is its kana after the stem; a stem character of the base that the
  // form changes (いい to よ) is no longer the base's
  std::vector<std::uint8_t> out(shares.begin(), shares.begin() + static_cast<long>(keep));
  std::size_t sum = 0;
  for (std::uint8_t s : out) sum += s & formats::kShareLength;
  const std::size_t ending = form.surface.size() - keep;
  out.insert(out.end(), ending, 1);
  sum += ending;
  if (sum != form.reading.size()) {
    // the stem's last character reads otherwise in this form (来 く in 来る, こ in 来よう)
    if (keep == 0) return std::nullopt;
    // The last shared character takes up the whole difference: a share of 3 with one ending kana
    // sums to 4, so for a reading of 3 it becomes 3 + 3 - 4 = 2.
    const long want = static_cast<long>(out[keep - 1] & formats::kShareLength) +
                      static_cast<long>(form.reading.size()) - static_cast<long>(sum);
    // A character must read at least one kana, and no more than the bits of the count can hold.
    if (want < 1 || want > formats::kShareLength) return std::nullopt;
    out[keep - 1] = static_cast<std::uint8_t>((out[keep - 1] & formats::kOnShare) | want);
  }
  return out;
}

// Reads a line of fixed columns: code 0 is the count, codes 1 to 10 the word, codes 11 to 13 the
// first pattern. The class comes from the middle character of that pattern; later patterns are not
// read. A word not wholly in kana gives nothing.
std::optional<TableWord> segment_word(std::string_view line) {
  const Codes c = decode(line);
  // count, the word padded to ten characters, then patterns of three characters
  if (c.size() < 14 || c[0] < 0x8250 || c[0] > 0x8258) return std::nullopt;
  TableWord out;
  for (std::size_t i = 1; i <= 10; ++i) {
    if (c[i] == kWideSpace) break;
    if (!is_kana(c[i])) return std::nullopt;
    out.word.push_back(c[i]);
  }
  if (out.word.empty()) return std::nullopt;
  switch (c[12]) {
    case 0x826F:
      out.word_class = WordClass::particle;
      break;      // Ｐ
    case 0x8260:  // Ａ
    case 0x8253:
      out.word_class = WordClass::auxiliary;
      break;  // ４ the copula
    case 0x8262:
      out.word_class = WordClass::conjunction;
      break;  // Ｃ
    case 0x826A:
      out.word_class = WordClass::prenominal;
      break;  // Ｋ
    case 0x8250:
      out.word_class = WordClass::pronoun;
      break;  // １
    case 0x8264:
      out.word_class = WordClass::verb;
      break;  // Ｅ する and its forms
    default:
      out.word_class = WordClass::noun;
      break;
  }
  return out;
}

bool wanted_name(const EdictLine& line) {
  // People (family and given names), places and stations.
  for (const char* t : {"s", "g", "f", "m", "p", "st", "u"})
    if (line.has(t)) return true;
  // The full names of people known by them (織田信長 おだのぶなが, 聖徳太子), of three characters
  // or more: one of two (林亨, 原武) is a family name and a given name of a kanji each, whose
  // kanji in running text are far likelier other words.
  if (line.has("h") && line.surface.size() >= 3) return true;
  // Organisations, companies, products and works written with kanji (甲子園 こうしえん, 任天堂):
  // news and encyclopedic text name them as they do places; one character is too likely a
  // word of its own.
  return (line.has("o") || line.has("c") || line.has("pr") || line.has("wk")) &&
         line.surface.size() >= 2 &&
         std::any_of(line.surface.begin(), line.surface.end(), is_kanji);
}

// Adds the candidates of a line to the list of its key in their order, which rank later turns into
// a number. かんじ /漢字/感じ;x/ puts 漢字 and 感じ under かんじ. Blank lines and comments count as read; false
// means a line without a key and a " /" after it.
bool SkkRanks::add_line(std::string_view line) {
  if (line.empty() || line[0] == ';') return true;
  const std::size_t slash = line.find(" /");
  if (slash == std::string_view::npos || slash == 0) return false;
  // A key met again has its new candidates put after the old, so the text read first ranks higher.
  std::vector<std::string>& list = by_key_[std::string(line.substr(0, slash))];
  std::string_view rest = line.substr(slash + 2);
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    std::string_view cand = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    cand = cand.substr(0, cand.find(';'));         // an annotation
    if (cand.empty() || cand[0] == '(') continue;  // a Lisp expression, no spelling
    list.emplace_back(cand);
  }
  return true;
}

// Gives the place of a spelling among the candidates of its reading, 1 for the first and 0 when it
// is not found. The whole reading is tried first, then the okuri-ari key: 取り消す とりけす leaves 取り消 and
// とりけ, and s for す, so 取り消 is looked for under とりけs.
std::uint8_t SkkRanks::rank(const Codes& surface, const Codes& reading) const {
  auto place = [&](const std::string& key, const Codes& spelling) -> std::uint8_t {
    const auto it = by_key_.find(key);
    if (it == by_key_.end()) return 0;
    const std::string want = bytes(spelling);
    const auto at = std::find(it->second.begin(), it->second.end(), want);
    if (at == it->second.end()) return 0;
    // Places from 255 on share 255, which keeps the number in a byte and clear of 0.
    return static_cast<std::uint8_t>(std::min<long>(255, 1 + (at - it->second.begin())));
  };
  if (const std::uint8_t r = place(bytes(reading), surface)) return r;
  // okuri-ari: the stem up to its last kanji, the okurigana's first kana as a letter
  std::size_t stem = surface.size();
  while (stem > 0 && is_hiragana(surface[stem - 1])) --stem;
  // There is no second key without a part before the okurigana or without okurigana, nor when the
  // okurigana would use up the whole reading and leave the stem none.
  if (stem == 0 || stem == surface.size() || surface.size() - stem >= reading.size()) return 0;
  const std::size_t okuri = surface.size() - stem;
  // The okurigana must be read as written, or cutting it from the reading would give a false stem.
  if (!std::equal(surface.begin() + static_cast<long>(stem), surface.end(),
                  reading.end() - static_cast<long>(okuri)))
    return 0;
  const Codes stem_reading = cut(reading, okuri);
  std::string key = bytes(stem_reading);
  key.push_back(kOkuriLetters[static_cast<std::size_t>(surface[stem] - 0x829F)]);
  // okuri-ari candidates are listed without their okurigana, so only the stem is compared.
  return place(key, Codes(surface.begin(), surface.begin() + static_cast<long>(stem)));
}

}  // namespace dict
