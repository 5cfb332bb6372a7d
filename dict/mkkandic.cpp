// mkkandic: reads KANJIDIC and EDICT, learns which reading a kanji takes where, writes kan.tbl.
#include "dict/mkkandic.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "dict/messages.h"
#include "platform/exit.h"
#include "platform/io.h"
#include "reading/kanidx.h"

namespace dict {

namespace {

constexpr std::uint16_t kKindOne = 0x8250;    // １
constexpr std::uint16_t kKindTwo = 0x8251;    // ２
constexpr std::uint16_t kKindThree = 0x8252;  // ３
constexpr std::uint16_t kStar = 0x8199;       // ☆ ends the rules
constexpr std::uint16_t kAsterisk = 0x8196;   // ＊ starts the position rules
constexpr std::uint16_t kWideSpace = 0x8140;  // 　 fills the bytes nobody reads
constexpr std::uint16_t kBefore = 0x826C;     // Ｍ
constexpr std::uint16_t kAfter = 0x826D;      // Ｎ
constexpr std::uint16_t kWideZero = 0x824F;   // ０
constexpr std::uint16_t kNever = 0x8257;      // ８: a rule that only holds a reading
constexpr std::uint16_t kChoon = 0x815B;      // ー
constexpr std::uint16_t kRepeat = 0x8158;     // 々

// The operation whose rule applies in exactly the contexts of a mask (bit c = context c,
// where context = 2 * previous word-forming + next word-forming).
constexpr std::array<std::uint16_t, 16> kOpForMask = [] {
  // table_ope and t_o_s of the reading stage: a '0' in column c means "applies in context c"
  constexpr std::array<std::uint16_t, 16> ops = {0x8260, 0x8250, 0x8261, 0x8251, 0x8262, 0x8252,
                                                 0x8263, 0x8253, 0x8264, 0x8254, 0x8265, 0x8255,
                                                 0x8266, 0x8256, 0x8267, 0x8257};
  constexpr const char* rows[16] = {"0111", "1000", "0011", "1100", "0101", "1010", "0001", "1110",
                                    "0110", "1001", "0010", "1101", "0100", "1011", "0000", "1111"};
  std::array<std::uint16_t, 16> by_mask{};
  for (int r = 0; r < 16; ++r) {
    int mask = 0;
    for (int c = 0; c < 4; ++c) mask |= (rows[r][c] == '0') << c;
    by_mask[static_cast<std::size_t>(mask)] = ops[static_cast<std::size_t>(r)];
  }
  return by_mask;
}();
constexpr int kAllContexts = 0xF;

bool is_kanji(std::uint16_t c) { return c >= 0x889F && c <= 0xEA9E; }
bool is_hiragana(std::uint16_t c) { return c >= 0x829F && c <= 0x82F1; }
bool is_katakana(std::uint16_t c) { return c >= 0x8340 && c <= 0x8396; }
bool is_kana(std::uint16_t c) { return is_hiragana(c) || is_katakana(c) || c == kChoon; }
// The reading stage counts kanji, full-width digits and katakana as forming words.
bool is_word_forming(std::uint16_t c) {
  return is_kanji(c) || is_katakana(c) || (c >= 0x824F && c <= 0x8258);
}

std::uint16_t hira_to_kata(std::uint16_t c) {
  if (!is_hiragana(c)) return c;
  const int i = c - 0x829F;
  return static_cast<std::uint16_t>(0x8340 + i + (i >= 63 ? 1 : 0));  // 0x837F is no character
}
std::uint16_t kata_to_hira(std::uint16_t c) {
  if (c < 0x8340 || c > 0x8393 || c == 0x837F) return c;  // ヴ ヵ ヶ have no hiragana here
  const int i = c - 0x8340;
  return static_cast<std::uint16_t>(0x829F + i - (i > 63 ? 1 : 0));
}

struct Voicing {
  std::uint16_t plain, voiced, half;
};
constexpr Voicing kVoicing[] = {
    {0x82A9, 0x82AA, 0},      {0x82AB, 0x82AC, 0},      {0x82AD, 0x82AE, 0},
    {0x82AF, 0x82B0, 0},      {0x82B1, 0x82B2, 0},      {0x82B3, 0x82B4, 0},
    {0x82B5, 0x82B6, 0},      {0x82B7, 0x82B8, 0},      {0x82B9, 0x82BA, 0},
    {0x82BB, 0x82BC, 0},      {0x82BD, 0x82BE, 0},      {0x82BF, 0x82C0, 0},
    {0x82C2, 0x82C3, 0},      {0x82C4, 0x82C5, 0},      {0x82C6, 0x82C7, 0},
    {0x82CD, 0x82CE, 0x82CF}, {0x82D0, 0x82D1, 0x82D2}, {0x82D3, 0x82D4, 0x82D5},
    {0x82D6, 0x82D7, 0x82D8}, {0x82D9, 0x82DA, 0x82DB}};
constexpr std::uint16_t kSmallTsu = 0x82C1;  // っ
constexpr std::uint16_t kSoundChangeI = 0x82A2;  // い of 書いて, where 行く has っ
bool geminates(std::uint16_t c) {            // く き ち つ become っ before another kanji
  return c == 0x82AD || c == 0x82AB || c == 0x82BF || c == 0x82C2;
}
// A reading cannot start with a small kana, ん or ー.
bool can_start(std::uint16_t c) {
  constexpr std::uint16_t small[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1,
                                     0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x82F1, kChoon};
  return std::find(std::begin(small), std::end(small), c) == std::end(small);
}

// ---- reading the input files -------------------------------------------------------------

class Converter {  // EUC-JP to Shift-JIS, one line at a time
 public:
  Converter() {
    check_ = iconv_open("UTF-8", "EUC-JP");
    to_sjis_ = iconv_open("SHIFT_JIS", "EUC-JP");
    if (check_ == reinterpret_cast<iconv_t>(-1) || to_sjis_ == reinterpret_cast<iconv_t>(-1)) {
      platform::write_stderr(no_iconv());
      throw platform::ProgramExit{platform::kExitFatal};
    }
  }
  ~Converter() {
    iconv_close(check_);
    iconv_close(to_sjis_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // None when the line is not EUC-JP; `lost` is set when it is but Shift-JIS lacks one of
  // its characters (EDICT has a few of JIS X 0212).
  std::optional<std::string> convert(std::string_view line, bool& lost) {
    lost = false;
    std::string out;
    if (!run(check_, line, out)) return std::nullopt;
    if (!run(to_sjis_, line, out)) lost = true;
    return out;
  }

 private:
  static bool run(iconv_t cd, std::string_view in, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(in.size() * 2 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return false;
    out.resize(out.size() - dst_left);
    return true;
  }
  iconv_t check_;
  iconv_t to_sjis_;
};

std::string read_file(const std::string& path) {
  auto in = platform::Reader::open(path, platform::Mode::kBinary);
  if (!in) {
    platform::write_stderr(cant_open(path));
    throw platform::ProgramExit{platform::kExitFatal};
  }
  auto all = in->read_all();
  if (!all || in->error()) {
    platform::write_stderr(cant_read(path));
    throw platform::ProgramExit{platform::kExitFatal};
  }
  return std::move(*all);
}

// Splits the file into lines (LF, a CR before it dropped) and calls f(line, number).
template <typename F>
void for_each_line(const std::string& text, F f) {
  long number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line, ++number);
    at = end + 1;
  }
}

Codes decode(std::string_view sjis) {
  Codes out;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < sjis.size()) {
      out.push_back(static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(sjis[++i])));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

[[noreturn]] void fail(const std::string& message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{platform::kExitFatal};
}

// One reading token of KANJIDIC ("-ジ", "つ.ぐ", "-び"): its kana before the okurigana dot,
// and the kana up to the first okurigana kana for matching words that leave it out (受付).
struct Token {
  Codes own, with_okurigana, okurigana;
};
std::optional<Token> reading_token(const Codes& t) {
  Token out;
  bool dot = false;
  for (std::uint16_t c : t) {
    if (c == '-') continue;
    if (c == '.') {
      if (dot) return std::nullopt;
      dot = true;
      continue;
    }
    if (!is_kana(c)) return std::nullopt;
    if (!dot) {
      out.own.push_back(kata_to_hira(c));
      continue;
    }
    out.okurigana.push_back(kata_to_hira(c));
    if (out.with_okurigana.empty()) {
      out.with_okurigana = out.own;
      out.with_okurigana.push_back(kata_to_hira(c));
    }
  }
  if (out.own.empty()) return std::nullopt;
  return out;
}

struct KanjiData {
  Kanji info;
  std::vector<Reading> extra;  // only for matching words: KUN stems with their first okurigana
  std::vector<std::pair<Codes, Codes>> okurigana;  // KUN readings that have it: stem, okurigana
};

std::map<std::uint16_t, KanjiData> parse_kanjidic(const std::string& path, Converter& conv) {
  const std::string text = read_file(path);
  std::map<std::uint16_t, KanjiData> out;
  for_each_line(text, [&](std::string_view raw, long number) {
    if (raw.empty() || raw[0] == '#') return;
    bool lost = false;
    auto line = conv.convert(raw, lost);
    if (!line || lost) fail(malformed(path, number, "a KANJIDIC"));
    const Codes codes = decode(*line);
    // kanji, blank, four hex digits of its JIS code, blank, fields
    auto hex = [](std::uint16_t c) {
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    if (codes.size() < 7 || codes[0] < 0x100 || codes[1] != ' ' || codes[6] != ' ' ||
        !hex(codes[2]) || !hex(codes[3]) || !hex(codes[4]) || !hex(codes[5])) {
      fail(malformed(path, number, "a KANJIDIC"));
    }
    KanjiData d;
    d.info.code = codes[0];
    d.info.jis = std::stoi(std::string(line->substr(3, 4)), nullptr, 16);
    std::size_t at = 7;
    while (at < codes.size()) {
      std::size_t end = at;
      while (end < codes.size() && codes[end] != ' ') ++end;
      const Codes token(codes.begin() + static_cast<long>(at),
                        codes.begin() + static_cast<long>(end));
      at = end + 1;
      if (token.empty()) continue;
      if (token[0] == '{' || token == Codes{'T', '1'} || token == Codes{'T', '2'}) break;
      if (token[0] == 'F' || token[0] == 'G') {
        int value = 0;
        bool digits = token.size() > 1;
        for (std::size_t i = 1; i < token.size(); ++i) {
          if (token[i] < '0' || token[i] > '9')
            digits = false;
          else
            value = value * 10 + (token[i] - '0');
        }
        if (digits) (token[0] == 'F' ? d.info.freq : d.info.grade) = value;
        continue;
      }
      const std::uint16_t first = token[0] == '-' && token.size() > 1 ? token[1] : token[0];
      if (!is_kana(first)) continue;
      auto r = reading_token(token);
      if (!r) continue;
      const bool on = is_katakana(first);
      std::vector<Reading>& list = on ? d.info.on : d.info.kun;
      if (r->own.size() > kReadingKana) {
        ++d.info.dropped;
      } else if (std::none_of(list.begin(), list.end(),
                              [&](const Reading& x) { return x.kana == r->own; })) {
        list.push_back({r->own, on});
      }
      if (!on && !r->with_okurigana.empty() && r->with_okurigana.size() <= kReadingKana) {
        d.extra.push_back({r->with_okurigana, false});
      }
      if (!on && !r->okurigana.empty() && r->own.size() <= kReadingKana) {
        d.okurigana.emplace_back(r->own, r->okurigana);
      }
    }
    out[d.info.code] = std::move(d);
  });
  return out;
}

// ---- aligning EDICT words -------------------------------------------------------------------

// A kanji's candidate readings inside a word, with the sound changes of compounds: a voiced
// first kana (rendaku, 本棚 ほんだな; 発表 はっぴょう) and a last kana turned into っ before
// another kanji (学校 がっこう).
struct Fit {
  Reading reading, base;  // as the word has it; before the sound change
  int cost;
};
std::vector<Fit> candidates(const KanjiData* k, bool last) {
  std::vector<Fit> out;
  if (!k) return out;
  auto add = [&](const Reading& r, const Reading& base, int cost) {
    out.push_back({r, base, cost});
    if (!last && geminates(r.kana.back())) {
      Reading g = r;
      g.kana.back() = kSmallTsu;
      out.push_back({g, base, cost + 1});
    }
  };
  auto add_all = [&](const std::vector<Reading>& rs, int base) {
    for (const Reading& r : rs) {
      add(r, r, base);
      for (const Voicing& v : kVoicing) {
        if (r.kana[0] != v.plain) continue;
        for (std::uint16_t changed : {v.voiced, v.half}) {
          if (!changed) continue;
          Reading w = r;
          w.kana[0] = changed;
          add(w, r, base + 1);
        }
      }
    }
  };
  add_all(k->info.on, 0);
  add_all(k->info.kun, 0);
  add_all(k->extra, 1);
  return out;
}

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

// The kana that can follow the stem of a KUN reading with this okurigana: a longer one starts
// with a fixed kana (あ.がる が); one kana conjugates (godan verbs, adjectives).
std::vector<std::uint16_t> okurigana_starts(const Codes& okuri) {
  if (okuri.size() > 1) return {okuri[0]};
  for (const ConjugationRow& r : kConjugation) {
    const Codes ending = decode(r.ending);
    if (ending[0] != okuri[0]) continue;
    return decode(r.forms);
  }
  return {okuri[0]};
}

constexpr int kUnknown = 100;  // a reading KANJIDIC does not give (日本 に, 大人 おとな)

}  // namespace

Codes to_hiragana(const Codes& kana) {
  Codes out;
  out.reserve(kana.size());
  for (std::uint16_t c : kana) out.push_back(kata_to_hira(c));
  return out;
}

namespace {

std::optional<Aligned> align(const Codes& word, const Codes& kana,
                             const std::map<std::uint16_t, KanjiData>& known) {
  const std::size_t n = word.size(), m = kana.size();
  constexpr int kInf = std::numeric_limits<int>::max() / 2;
  struct Step {
    int cost = kInf;
    std::size_t from = 0;
    std::optional<Reading> reading, base;
  };
  std::vector<Step> dp((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> Step& { return dp[i * (m + 1) + j]; };
  at(0, 0).cost = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t c = word[i];
    std::vector<Fit> fits;
    if (is_kanji(c)) {
      const auto it = known.find(c);
      const bool last = i + 1 == n || !is_kanji(word[i + 1]);
      fits = candidates(it == known.end() ? nullptr : &it->second, last);
    }
    for (std::size_t j = 0; j <= m; ++j) {
      const Step& here = at(i, j);
      if (here.cost >= kInf) continue;
      auto relax = [&](std::size_t j2, int cost, std::optional<Reading> r,
                       std::optional<Reading> base) {
        Step& next = at(i + 1, j2);
        if (here.cost + cost < next.cost)
          next = {here.cost + cost, j, std::move(r), std::move(base)};
      };
      if (!is_kanji(c)) {
        if (j < m && kata_to_hira(c) == kana[j]) relax(j + 1, 0, std::nullopt, std::nullopt);
        continue;
      }
      for (const Fit& f : fits) {
        const Codes& r = f.reading.kana;
        if (j + r.size() <= m &&
            std::equal(r.begin(), r.end(), kana.begin() + static_cast<long>(j))) {
          relax(j + r.size(), f.cost, f.reading, f.base);
        }
      }
      for (std::size_t len = 1; len <= kReadingKana && j + len <= m; ++len) {
        if (!can_start(kana[j])) break;
        const Reading r{
            Codes(kana.begin() + static_cast<long>(j), kana.begin() + static_cast<long>(j + len)),
            false};
        relax(j + len, kUnknown, r, r);
      }
    }
  }
  if (at(n, m).cost >= 2 * kUnknown) return std::nullopt;
  Aligned out;
  out.cost = at(n, m).cost;
  out.per_char.resize(n);
  out.base.resize(n);
  for (std::size_t i = n, j = m; i > 0; --i) {
    const Step& s = at(i, j);
    out.per_char[i - 1] = s.reading;
    out.base[i - 1] = s.base;
    j = s.from;
  }
  return out;
}

// A word of two kanji whose reading fits neither kanji (今日 きょう): split the kana so that
// the two readings together still give the word.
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
      a.cost = 2 * kUnknown;
      return a;
    }
  }
  return std::nullopt;
}

std::map<std::uint16_t, KanjiData> as_data(const std::map<std::uint16_t, Kanji>& known) {
  std::map<std::uint16_t, KanjiData> out;
  for (const auto& [code, k] : known) out[code].info = k;
  return out;
}

}  // namespace

std::optional<Aligned> align_word(const Codes& word, const Codes& kana,
                                  const std::map<std::uint16_t, Kanji>& known) {
  return align(word, to_hiragana(kana), as_data(known));
}

// ---- choosing readings and rules ----------------------------------------------------------

std::vector<Kanji> select_entries(std::vector<Kanji> all) {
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

void put_code(std::string& s, std::uint16_t c) {
  if (c > 0xFF) s.push_back(static_cast<char>(c >> 8));
  s.push_back(static_cast<char>(c & 0xFF));
}

void put_reading(std::string& s, const Reading& r) {
  for (std::uint16_t c : r.kana) put_code(s, r.on ? hira_to_kata(c) : c);
  s.append(2 * (kReadingKana - r.kana.size()), ' ');
}

}  // namespace

std::string entry_line(const Entry& e) {
  std::string s;
  if (e.position.empty() && e.context.size() == 1 && e.context[0].op == kOpForMask[kAllContexts]) {
    put_code(s, kKindOne);
    put_code(s, e.code);
    put_reading(s, e.context[0].reading);
    return s;
  }
  if (e.position.empty()) {
    put_code(s, kKindTwo);
    put_code(s, e.code);
    for (const ContextRule& r : e.context) {
      put_code(s, r.op);
      put_reading(s, r.reading);
    }
    put_code(s, kStar);
    return s;
  }
  put_code(s, kKindThree);
  put_code(s, e.code);
  put_code(s, kWideSpace);
  for (const ContextRule& r : e.context) {
    put_code(s, r.op);
    put_reading(s, r.reading);
    put_code(s, kWideSpace);
  }
  put_code(s, kAsterisk);
  for (const PositionRule& p : e.position) {
    put_code(s, p.before ? kBefore : kAfter);
    put_code(s, p.partner);
    put_code(s, static_cast<std::uint16_t>(kWideZero + p.rule));
  }
  put_code(s, kStar);
  return s;
}

namespace {

// How often a kanji took each reading in each context, over the EDICT words it occurs in.
struct Tally {
  std::array<std::map<Codes, std::pair<double, bool>>, 4> by_context;  // kana -> weight, ON
  void add(int context, const Reading& r, double weight) {
    auto& slot = by_context[static_cast<std::size_t>(context)][r.kana];
    if (slot.first == 0) slot.second = r.on;
    slot.first += weight;
  }
};

// How much a word counts. These weights, like kMinGain and the shares of kAround, were chosen
// by bench/reading-agreement: counting the words not marked common at a fifth gave the best
// agreement (0.1, 0.3, 0.5 and 0.7 all did worse).
constexpr double kCommonWeight = 1.0;
constexpr double kOtherWeight = 0.2;
// A verb's or adjective's forms are far more frequent in text than one compound among many:
// each form of a common word counts as this many words.
constexpr double kFormWeight = 4;
// A position rule is written only when it reads this much more right than the context rules;
// the ten of a line are those that gain most, the one that gains most tested first.
constexpr double kMinGain = 0.5;

std::optional<Reading> best(const std::map<Codes, std::pair<double, bool>>& counts) {
  std::optional<Reading> out;
  double top = 0;
  for (const auto& [kana, v] : counts) {
    if (v.first > top) top = v.first, out = Reading{kana, v.second};
  }
  return out;
}

// The reading a kanji takes in each context: what the words show, else its KUN reading alone
// and its most common compound reading beside another kanji.
std::array<std::optional<Reading>, 4> context_readings(const KanjiData& k, const Tally* t) {
  std::array<std::optional<Reading>, 4> out;
  std::map<Codes, std::pair<double, bool>> compound;
  if (t) {
    for (int c = 0; c < 4; ++c)
      out[static_cast<std::size_t>(c)] = best(t->by_context[static_cast<std::size_t>(c)]);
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

// Each neighbour a kanji was seen beside, and how it read there: by the kanji, whether the
// neighbour stands before it, and the neighbour; then by the kanji's context and its reading.
// Inside words the neighbour is seen; around them (kAround) it is only expected.
struct Neighbours {
  using Key = std::tuple<std::uint16_t, bool, std::uint16_t>;
  struct Weight {
    double in_word = 0, around = 0;
    bool on = false;
  };
  using Counts = std::map<std::pair<int, Codes>, Weight>;
  std::map<Key, Counts> by_key;
  void add(std::uint16_t code, bool before, std::uint16_t partner, int context, const Reading& r,
           double weight, bool in_word = true) {
    Weight& w = by_key[{code, before, partner}][{context, r.kana}];
    w.on = r.on;
    (in_word ? w.in_word : w.around) += weight;
  }
};

// What running text puts after a word, as shares of its occurrences: the common particles
// after any word, the forms of する after a verbal noun, な and だ after an adjectival one. A
// position rule on such a kana also fires there, so it must pay for those words too.
enum class Kind { kAny, kVerbal, kAdjectival };
struct Neighbour {
  std::uint16_t kana;
  double share;
  Kind kind;  // the words it stands beside
};
constexpr Neighbour kAround[] = {
    {0x82CC, 0.25, Kind::kAny},         // の
    {0x82F0, 0.12, Kind::kAny},         // を
    {0x82C9, 0.12, Kind::kAny},         // に
    {0x82CD, 0.10, Kind::kAny},         // は
    {0x82AA, 0.10, Kind::kAny},         // が
    {0x82C5, 0.07, Kind::kAny},         // で
    {0x82C6, 0.07, Kind::kAny},         // と
    {0x82E0, 0.04, Kind::kAny},         // も
    {0x82D6, 0.01, Kind::kAny},         // へ
    {0x82E2, 0.01, Kind::kAny},         // や
    {0x82A9, 0.01, Kind::kAny},         // か
    {0x82B7, 0.15, Kind::kVerbal},      // す
    {0x82B5, 0.20, Kind::kVerbal},      // し
    {0x82B3, 0.08, Kind::kVerbal},      // さ
    {0x82B9, 0.02, Kind::kVerbal},      // せ
    {0x82C8, 0.30, Kind::kAdjectival},  // な
    {0x82BE, 0.05, Kind::kAdjectival},  // だ
};

// What an EDICT entry's part-of-speech tags say of the words around it ("(n,vs)", "(adj-na)").
struct WordTags {
  bool verbal = false, adjectival = false;
  bool like_iku = false;  // "(v5k-s)": 行く makes 行って, not 行いて
};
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

struct Candidate {
  PositionRule rule;
  Reading reading;
  double gain;  // the weight it reads right, less the weight the context rules read right there
};

// The reading a position rule should give beside one neighbour, when one gains anything over
// the context rules' readings (`by_context`). Only the words a neighbour was seen in can make a
// rule; where it is only expected (a particle after a word) it can only cost: counted
// as a gain, the many rare compounds of a kanji would outvote its few common ones.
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
    Neighbours::Weight& r = right[kana];
    r.in_word += w.in_word;
    r.around += w.around;
    r.on = w.on;
  }
  std::optional<Candidate> out;
  for (const auto& [kana, w] : right) {
    if (w.in_word == 0) continue;
    const double gain =
        w.in_word - already.in_word + std::min(0.0, w.around - already.around);
    if (gain >= kMinGain && (!out || gain > out->gain)) out = Candidate{{}, {kana, w.on}, gain};
  }
  return out;
}

// The entry of a kanji: its context rules (one per distinct reading of the four contexts),
// then the position rules that gain most, as many as the line can hold.
Entry make_entry(std::uint16_t code, const std::array<std::optional<Reading>, 4>& per_context,
                 std::vector<Candidate> cands) {
  Entry e{code, {}, {}};
  for (int c = 0; c < 4; ++c) {
    const Reading& r = *per_context[static_cast<std::size_t>(c)];
    int mask = 0;
    for (int d = 0; d < 4; ++d) mask |= (*per_context[static_cast<std::size_t>(d)] == r) << d;
    if (mask & ((1 << c) - 1)) continue;  // already written for an earlier context
    e.context.push_back({kOpForMask[static_cast<std::size_t>(mask)], r});
  }
  std::stable_sort(cands.begin(), cands.end(),
                   [](const Candidate& a, const Candidate& b) { return a.gain > b.gain; });
  for (const Candidate& c : cands) {
    if (e.position.size() == kMaxPositionRules) break;
    std::size_t n = 0;
    while (n < e.context.size() && !(e.context[n].reading == c.reading)) ++n;
    if (n == e.context.size()) {
      if (n >= kMaxContextRules || n >= kMaxRuleNumber) continue;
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

// One reading of a kanji in a word, with its neighbours there (0 at the word's edge).
struct Occurrence {
  std::uint16_t before, after;
  int context;
  Reading read, base;  // as the word has it; before a sound change
  double weight;
};

// The weight of the occurrences that an entry reads as their words do, its rules applied as
// the reading stage applies them.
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
      for (std::size_t mask = 0; mask < 16; ++mask) {
        if (kOpForMask[mask] == e.context[i].op && (mask >> o.context & 1))
          got = &e.context[i].reading;
      }
    }
    if (got && got->kana == o.read.kana) right += o.weight;
  }
  return right;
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

  Converter conv;
  say("mkkandic: reading " + kanjidic_path);
  std::map<std::uint16_t, KanjiData> known = parse_kanjidic(kanjidic_path, conv);

  // EDICT: align every word's kana with its kanji and count where each reading occurs.
  const std::string edict = read_file(edict_path);
  std::map<std::uint16_t, Tally> tallies;
  Neighbours seen;
  std::map<std::uint16_t, std::vector<Occurrence>> occurrences;
  struct Form {
    double weight = 0;
    bool like_iku = false;
  };
  std::map<std::pair<Codes, Codes>, Form> forms;  // a kanji with okurigana, by word and kana
  for_each_line(edict, [&](std::string_view raw, long number) {
    if (progress && number % 20000 == 0) say(format("mkkandic: EDICT line %ld", number));
    if (raw.empty()) return;
    bool lost = false;
    auto line = conv.convert(raw, lost);
    if (!line) fail(malformed(edict_path, number, "an EDICT"));
    if (lost) return;  // a word Shift-JIS cannot write
    const std::size_t slash = line->find(" /");
    if (slash == std::string::npos) fail(malformed(edict_path, number, "an EDICT"));
    const std::string_view head(line->data(), slash);
    const std::size_t open = head.find(" [");
    if (open == std::string_view::npos || head.back() != ']') return;  // a kana word
    const Codes word = decode(head.substr(0, open));
    const Codes kana = to_hiragana(decode(head.substr(open + 2, head.size() - open - 3)));
    const bool common = line->find("/(P)/", slash) != std::string::npos;
    const WordTags tags = word_tags(std::string_view(*line).substr(slash));
    const double weight = common ? kCommonWeight : kOtherWeight;
    // The repeat mark 々 is no kanji to the reading stage and gets no reading: the kanji before
    // it takes the reading of both (様々 さまざま).
    if (word.size() == 2 && is_kanji(word[0]) && word[1] == kRepeat && kana.size() <= kReadingKana &&
        std::all_of(kana.begin(), kana.end(), is_kana)) {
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
    std::optional<Aligned> a = align(word, kana, known);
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
                                      i + 1 < word.size() ? word[i + 1] : std::uint16_t{0},
                                      context, *a->per_char[i], *a->base[i], weight});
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
    const Entry e =
        make_entry(k.code, first_readings.at(k.code), rules_of(first_position, k.code));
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
