// Romanization in four styles, and the romaji form that writes it word by word.
#include "output/romaji.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "output/groups.h"
#include "output/kana.h"
#include "output/running.h"
#include "sjislib/sjislib.h"

namespace output {
namespace {

// The Hepburn spelling of the hiragana 0x829F (ぁ) to 0x82F1 (ん), in code order. The small
// kana and っ carry their full-size spelling; romanize() gives them their special treatment.
constexpr std::array<std::string_view, 83> kHiragana = {
    "a",  "a",  "i",  "i",  "u",  "u",  "e",  "e",  "o",  "o",               // ぁ-お
    "ka", "ga", "ki", "gi", "ku", "gu", "ke", "ge", "ko", "go",              // か-ご
    "sa", "za", "shi", "ji", "su", "zu", "se", "ze", "so", "zo",            // さ-ぞ
    "ta", "da", "chi", "ji", "tsu", "tsu", "zu", "te", "de", "to", "do",    // た-ど
    "na", "ni", "nu", "ne", "no",                                           // な-の
    "ha", "ba", "pa", "hi", "bi", "pi", "fu", "bu", "pu",                   // は-ぷ
    "he", "be", "pe", "ho", "bo", "po",                                     // へ-ぽ
    "ma", "mi", "mu", "me", "mo",                                           // ま-も
    "ya", "ya", "yu", "yu", "yo", "yo",                                     // ゃ-よ
    "ra", "ri", "ru", "re", "ro",                                           // ら-ろ
    "wa", "wa", "i",  "e",  "wo", "n",                                      // ゎ-ん
};

constexpr unsigned kFirstHiragana = 0x829F;
constexpr unsigned kA = 0x82A0, kI = 0x82A2, kU = 0x82A4, kE = 0x82A6, kO = 0x82A8;
constexpr unsigned kShi = 0x82B5, kJi = 0x82B6, kSu = 0x82B7, kZu = 0x82B8, kChi = 0x82BF,
                   kDji = 0x82C0, kTsu = 0x82C2, kTe = 0x82C4, kDe = 0x82C5, kTo = 0x82C6,
                   kDo = 0x82C7, kFu = 0x82D3, kWo = 0x82F0;
constexpr unsigned kSokuon = 0x82C1;  // っ
constexpr unsigned kNasal = 0x82F1;   // ん
constexpr unsigned kLong = 0x815B;    // ー
constexpr unsigned kVu = 0x8394;      // ヴ

bool is_vowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }
bool is_kana_code(unsigned code) {
  // 0x837F lies inside the katakana rows but is no character: a trail byte is never 0x7F.
  return code == kLong || (code >= kFirstHiragana && code <= kNasal) ||
         (code >= 0x8340 && code <= 0x8396 && code != 0x837F);
}

std::string spelling(unsigned code, RomajiStyle style) {
  if (code == kVu) return "vu";
  if (code == 0x8395) return "ka";  // ヵ
  if (code == 0x8396) return "ke";  // ヶ
  if (style == RomajiStyle::kKunrei) {
    switch (code) {
      case kShi: return "si";
      case kJi: case kDji: return "zi";
      case kChi: return "ti";
      case kTsu: return "tu";
      case kFu: return "hu";
      case kWo: return "o";
      default: break;
    }
  }
  return std::string(kHiragana[code - kFirstHiragana]);
}

// The i-row kana that take a small ゃ, ゅ or ょ, and the consonants they keep.
std::optional<std::string_view> y_stem(unsigned code, RomajiStyle style) {
  const bool kunrei = style == RomajiStyle::kKunrei;
  switch (code) {
    case 0x82AB: return "ky";
    case 0x82AC: return "gy";
    case kShi: return kunrei ? "sy" : "sh";
    case kJi: case kDji: return kunrei ? "zy" : "j";
    case kChi: return kunrei ? "ty" : "ch";
    case 0x82C9: return "ny";
    case 0x82D0: return "hy";
    case 0x82D1: return "by";
    case 0x82D2: return "py";
    case 0x82DD: return "my";
    case 0x82E8: return "ry";
    default: return std::nullopt;
  }
}

// A small kana joined to the kana before it (きゃ, ファ, ティ), or none.
std::optional<std::string> combine(unsigned base, unsigned small, RomajiStyle style) {
  const bool kunrei = style == RomajiStyle::kKunrei;
  const auto vowel = [&] { return kHiragana[small - kFirstHiragana].back(); };
  switch (small) {
    case 0x82E1: case 0x82E3: case 0x82E5:  // ゃ ゅ ょ
      if (const auto stem = y_stem(base, style)) return std::string(*stem) + vowel();
      return std::nullopt;
    case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:  // ぁ ぃ ぅ ぇ ぉ
      break;
    default:
      return std::nullopt;
  }
  const char v = vowel();
  if (base == kFu || base == kVu || base == kTsu) {
    return std::string(base == kFu ? "f" : base == kVu ? "v" : "ts") + v;
  }
  if ((base == kTe || base == kDe) && (v == 'i' || v == 'u')) return std::string(base == kTe ? "t" : "d") + v;
  if ((base == kTo || base == kDo) && v == 'u') return std::string(base == kTo ? "tu" : "du");
  if ((base == kSu || base == kZu) && v == 'i') return std::string(base == kSu ? "si" : "zi");
  if (v == 'e' && (base == kShi || base == kChi || base == kJi)) {
    if (kunrei) return std::string(base == kShi ? "sye" : base == kChi ? "tye" : "zye");
    return std::string(base == kShi ? "she" : base == kChi ? "che" : "je");
  }
  if (base == kU && (v == 'i' || v == 'e' || v == 'o')) return std::string("w") + v;
  return std::nullopt;
}

bool is_small(unsigned code) {
  switch (code) {
    case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:
    case 0x82E1: case 0x82E3: case 0x82E5: case 0x82EC:
      return true;
    default:
      return false;
  }
}

enum class Kind { kSyllable, kDouble, kMoraN, kBar };

struct Token {
  Kind kind;
  std::string spelling;  // a syllable's letters
  unsigned code = 0;     // its (first) kana
  bool bare_vowel = false;  // あ, い, う, え or お alone, which may lengthen the vowel before it
  bool verb_end = false;
};

std::vector<Token> tokens_of(std::span<const Kana> kana, RomajiStyle style) {
  std::vector<Token> tokens;
  for (const Kana& k : kana) {
    const unsigned code = k.code;
    if (code == kLong) {
      tokens.push_back({Kind::kBar, "", code});
    } else if (code == kSokuon) {
      tokens.push_back({Kind::kDouble, "", code});
    } else if (code == kNasal) {
      tokens.push_back({Kind::kMoraN, "n", code});
    } else if (k.particle) {
      tokens.push_back({Kind::kSyllable, code == kWo ? "o" : code == 0x82D6 ? "e" : "wa", code});
    } else {
      if (is_small(code) && !tokens.empty() && tokens.back().kind == Kind::kSyllable) {
        if (auto joined = combine(tokens.back().code, code, style)) {
          tokens.back().spelling = *joined;
          tokens.back().bare_vowel = false;
          continue;
        }
      }
      const bool bare = code == kA || code == kI || code == kU || code == kE || code == kO;
      tokens.push_back({Kind::kSyllable, spelling(code, style), code, bare, k.verb_end});
    }
  }
  return tokens;
}

// How a long vowel is written: `v` the vowel, `second` the kana that lengthens it (ー, or
// う or お after o, う after u).
void append_long(char v, unsigned second, RomajiStyle style, bool long_marks, std::string& out) {
  switch (style) {
    case RomajiStyle::kPassport:
      out += v;
      if (v == 'o') out += 'h';  // 大野 Ohno, the passport's own mark
      return;
    case RomajiStyle::kHepburn:
    case RomajiStyle::kKunrei:
      if (long_marks) {
        out += static_cast<char>(v - 'a' + 'A');
        return;
      }
      break;
    case RomajiStyle::kHepburnOu:
      break;
  }
  out += v;
  out += second == kLong ? v : second == kO ? 'o' : 'u';
}

}  // namespace

std::string romanize(std::span<const Kana> kana, RomajiStyle style, bool long_marks) {
  const std::vector<Token> tokens = tokens_of(kana, style);
  const bool passport = style == RomajiStyle::kPassport;
  std::string out;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    const Token* next = k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
    switch (t.kind) {
      case Kind::kSyllable: {
        const char v = t.spelling.back();
        unsigned second = 0;
        if (next && next->kind == Kind::kBar && is_vowel(v)) {
          second = kLong;
        } else if (next && next->kind == Kind::kSyllable && next->bare_vowel && !next->verb_end &&
                   ((v == 'o' && (next->code == kU || next->code == kO)) ||
                    (v == 'u' && next->code == kU))) {
          second = next->code;
        }
        if (second == 0) {
          out += t.spelling;
          break;
        }
        out.append(t.spelling, 0, t.spelling.size() - 1);
        append_long(v, second, style, long_marks, out);
        ++k;
        break;
      }
      case Kind::kBar:
        out += '-';  // ー with no vowel before it
        break;
      case Kind::kMoraN:
        if (next && next->kind == Kind::kSyllable) {
          const char c = next->spelling[0];
          if (passport && (c == 'b' || c == 'm' || c == 'p')) {
            out += 'm';  // 難波 Namba
            break;
          }
          if (!passport && (is_vowel(c) || c == 'y')) {
            out += "n'";
            break;
          }
        }
        out += 'n';
        break;
      case Kind::kDouble: {
        std::size_t j = k + 1;
        while (j < tokens.size() && tokens[j].kind == Kind::kDouble) ++j;
        if (j == tokens.size() || tokens[j].kind != Kind::kSyllable || is_vowel(tokens[j].spelling[0])) {
          out += style == RomajiStyle::kKunrei ? "tu" : "tsu";  // nothing to double
        } else if (tokens[j].spelling.starts_with("ch")) {
          out += 't';  // っち is tchi
        } else {
          out += tokens[j].spelling[0];
        }
        break;
      }
    }
  }
  return out;
}

namespace {

// ASCII for punctuation, and how it sits between words.
enum class Place { kOpening, kClosing, kSpace };
struct Punctuation {
  unsigned code;
  char ascii;
  Place place;
};
constexpr Punctuation kPunctuation[] = {
    {0x8142, '.', Place::kClosing},  {0x8141, ',', Place::kClosing},  // 。 、
    {0x8143, ',', Place::kClosing},  {0x8144, '.', Place::kClosing},  // ， ．
    {0x8175, '"', Place::kOpening},  {0x8176, '"', Place::kClosing},  // 「 」
    {0x8177, '\'', Place::kOpening}, {0x8178, '\'', Place::kClosing}, // 『 』
    {0x8169, '(', Place::kOpening},  {0x816A, ')', Place::kClosing},  // （ ）
    {0x816D, '[', Place::kOpening},  {0x816E, ']', Place::kClosing},  // ［ ］
    {0x816F, '{', Place::kOpening},  {0x8170, '}', Place::kClosing},  // ｛ ｝
    {0x8179, '[', Place::kOpening},  {0x817A, ']', Place::kClosing},  // 【 】
    {0x816B, '[', Place::kOpening},  {0x816C, ']', Place::kClosing},  // 〔 〕
    {0x8149, '!', Place::kClosing},  {0x8148, '?', Place::kClosing},  // ！ ？
    {0x8146, ':', Place::kClosing},  {0x8147, ';', Place::kClosing},  // ： ；
    {0x8140, ' ', Place::kSpace},                                      // ideographic space
    {'.', '.', Place::kClosing},     {',', ',', Place::kClosing},     {'!', '!', Place::kClosing},
    {'?', '?', Place::kClosing},     {':', ':', Place::kClosing},     {';', ';', Place::kClosing},
    {')', ')', Place::kClosing},     {']', ']', Place::kClosing},     {'}', '}', Place::kClosing},
    {'(', '(', Place::kOpening},     {'[', '[', Place::kOpening},     {'{', '{', Place::kOpening},
    {' ', ' ', Place::kSpace},
};

// The full-width form of the half-width characters 0xA1 (｡) to 0xDF (ﾟ): katakana and their
// punctuation; ﾞ and ﾟ become ゛ and ゜, which voice the kana before them.
constexpr unsigned kHalfWidth[] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};
constexpr unsigned kVoiced = 0x814A, kSemiVoiced = 0x814B;  // ゛ ゜

// The hiragana with ゛ (semi: ゜) on it, or none: the voiced kana follow their plain ones.
std::optional<unsigned> voiced(unsigned code, bool semi) {
  const bool ha_row = code == 0x82CD || code == 0x82D0 || code == 0x82D3 || code == 0x82D6 || code == 0x82D9;
  if (semi) return ha_row ? std::optional<unsigned>(code + 2) : std::nullopt;
  if (code == kU) return kVu;
  const bool ka_to_chi = code >= 0x82A9 && code <= 0x82BF && (code - 0x82A9) % 2 == 0;
  if (ka_to_chi || code == kTsu || code == kTe || code == kTo || ha_row) return code + 1;
  return std::nullopt;
}

const Punctuation* punctuation(unsigned code) {
  for (const Punctuation& p : kPunctuation) {
    if (p.code == code) return &p;
  }
  return nullptr;
}

// The marked long vowels, in the order of "aiueo".
constexpr std::string_view kMacron[] = {"\xC4\x81", "\xC4\xAB", "\xC5\xAB", "\xC4\x93", "\xC5\x8D"};
constexpr std::string_view kCircumflex[] = {"\xC3\xA2", "\xC3\xAE", "\xC3\xBB", "\xC3\xAA", "\xC3\xB4"};
constexpr std::string_view kDoubled[] = {"aa", "ii", "uu", "ee", "ou"};

// Words are the records between word ends; records without any (vemlit's) give one word per
// run between punctuation marks. A blank goes between two words, none after an opening and
// none before a closing punctuation mark, none at a line's ends, and none inside what a
// person writes as one word: a verb or adjective with its auxiliaries and its て (読み ます
// yomimasu, 書い て kaite), read from the classes and forms of the word stage's words where
// the driver gives them (found()), else from the codes of the words' last records; a word
// that ends in っ is written together with the next one (帰っ た kaetta).
class RomajiForm : public FormBase {
 public:
  RomajiForm(Encoder& out, const FormOptions& o)
      : out_(&out), style_(o.romaji), long_marks_(o.long_marks) {}

  void note(std::span<const reading::MojiBuf> rs) {
    for (std::size_t i = 0; i < rs.size() && !words_; ++i) words_ = rs[i].seg == '1';
  }
  void open_line(std::string&) {
    last_ = Last::kLineStart;
    blank_ = false;
  }
  // The word stage's words of the line to come: the blanks go by them.
  void found(std::span<const formats::FoundWord> words) {
    found_.assign(words.begin(), words.end());
    next_found_ = 0;
    record_ = 0;
    by_found_ = true;
  }
  void put(const reading::MojiBuf& r, std::string& text) {
    if (by_found_) {
      if (const formats::FoundWord* f = formats::found_at(found_, next_found_, record_)) {
        if (kana_.empty() && word_.empty() && marks_.empty()) first_ = *f;
        last_found_ = *f;
      }
      ++record_;
    }
    put_record(r, text);
  }
  void close_line(std::string& text) {
    end_word(text);
    by_found_ = false;
  }

 private:
  enum class Last { kLineStart, kWord, kOpening, kClosing, kSpace };

  void put_record(const reading::MojiBuf& r, std::string& text) {
    kana_end_ = false;
    if (has_reading(r)) {
      kana_only_ = false;
      piece_.clear();
      append_hiragana_reading(r, piece_);
      for (std::size_t i = 0; i < piece_.size(); ++i) {
        const auto b = static_cast<unsigned char>(piece_[i]);
        const std::size_t n = is_lead(b) && i + 1 < piece_.size() ? 2 : 1;
        const unsigned code = n == 2 ? (b << 8 | static_cast<unsigned char>(piece_[i + 1])) : b;
        if (n == 2 && is_kana_code(code)) {
          kana_.push_back({katakana_to_hiragana(code)});
        } else {
          other(std::string_view(piece_).substr(i, n));
        }
        i += n - 1;
      }
    } else {
      bool two = is_lead(r.i_r[0]) || r.i_r[1] != ' ';
      unsigned code = two ? code_of(r) : r.i_r[0];
      if (!two && code >= 0xA1 && code <= 0xDF) {  // half-width katakana as full-width
        code = kHalfWidth[code - 0xA1];
        two = true;
      }
      std::optional<unsigned> voicing;
      if ((code == kVoiced || code == kSemiVoiced) && !kana_.empty()) {
        voicing = voiced(kana_.back().code, code == kSemiVoiced);
      }
      if (voicing) {
        kana_.back().code = *voicing;
      } else if (two && is_kana_code(code)) {
        // は, へ and を are read wa, e and o as particles. With word ends, a particle is a word
        // of its own, whatever code the ending rules gave it (を before した they code as a
        // verb's), and a word of its own goes on no verb before it; a は that ends a longer
        // word is the particle the word grew from (では, または, 実は, こんにちは), but for a
        // laugh's (あはは); は or へ before the end of a word is none (はやく hayaku), while を
        // is o wherever it stands (the particle is all it spells today: をもとに). Without word
        // ends the particle code alone says so.
        constexpr unsigned kHa = 0x82CD;
        const bool particle_kana = code == kHa || code == 0x82D6 || code == kWo;
        const bool ends = r.seg == '1';
        const bool alone = ends && kana_.empty() && word_.empty();
        const bool grown = ends && code == kHa && !alone && (kana_.empty() || kana_.back().code != kHa);
        const bool particle =
            words_ ? code == kWo || (particle_kana && (alone || grown || (ends && r.p_o_s == 'P')))
                   : particle_kana && r.p_o_s == 'P';
        kana_.push_back({katakana_to_hiragana(code), particle, code == kU && r.p_o_s == 'E'});
        kana_end_ = true;
        if (particle && alone) {
          pos_ = 'P';
          conj_ = ' ';
          end_word(text);
          return;
        }
      } else if (const Punctuation* p = punctuation(code)) {
        mark(*p, text);
        return;
      } else {
        piece_.clear();
        append_character(r, piece_);
        other(piece_);
      }
    }
    pos_ = r.p_o_s;
    conj_ = r.conj;
    if (words_ && r.seg == '1' && (kana_.empty() || kana_.back().code != kSokuon)) end_word(text);
  }

  // The kana so far into the word's text; a marked long vowel is noted by its place.
  void write_kana() {
    if (kana_.empty()) return;
    for (const char c : romanize(kana_, style_, long_marks_)) {
      if (c >= 'A' && c <= 'Z') {
        marks_.emplace_back(word_.size(), std::string_view("AIUEO").find(c));
      } else {
        word_ += c;
      }
    }
    kana_.clear();
  }
  // A character that is neither kana nor punctuation: part of the word, in ASCII where it
  // has an ASCII form (full-width letters, digits and symbols).
  void other(std::string_view sjis) {
    write_kana();
    kana_only_ = false;
    if (sjis.size() == 2) {
      unsigned char in[3] = {static_cast<unsigned char>(sjis[0]), static_cast<unsigned char>(sjis[1]), 0};
      unsigned char ascii[3];
      if (sjis::wide2asc(ascii, in, 1) == 0 && ascii[0] != 0) {
        word_ += static_cast<char>(ascii[0]);
        return;
      }
    }
    word_ += sjis;
  }
  // Whether the word goes on the one before it: anything after an irrealis or a sound-change
  // form (書か れる, 読ん だ, 書い て), which stand only before their endings; an auxiliary
  // after a conjugating word; て, で, ば, ながら, たり after a continuative.
  bool continues() const {
    const bool conjugating = last_pos_ == 'E' || last_pos_ == 'M' || last_pos_ == 'A';
    if (!conjugating) return false;
    if (last_conj_ == '8' || last_conj_ == '6' || last_conj_ == '7' || last_conj_ == '9') return true;
    if (pos_ == 'A') return true;
    const bool continuative = last_conj_ == '#' || last_conj_ == 'Q';
    return pos_ == 'P' && continuative &&
           (word_ == "te" || word_ == "de" || word_ == "ba" || word_ == "nagara" ||
            word_ == "tari" || word_ == "dari");
  }
  // The same from the word stage's classes and forms: after a verb, an adjective or an
  // auxiliary in a form that stands only before its endings (書か ない, 読ん だ), what follows
  // it; after an e-stem ば or the endings of a potential's stem (読め ない); after a
  // continuative or a stem (読み, 食べ, 高く) an auxiliary (読み ます), an adjective in kana
  // (食べ にくい, 高く ない), a verb after a verb's (読み 始める, 読み きる), a verb or a phrase in
  // kana after a verb's or an auxiliary's (行き なさい; 高く なる stays apart, as an
  // adjective's continuative is an adverb there) and the particles that join clauses to it
  // (て, たら, たり, ながら, ても, ちゃ, ないで: する's し takes ない as its continuative).
  bool continues_found() const {
    using formats::WordClass;
    using formats::WordForm;
    const WordClass before = last_word_.word_class;
    const WordClass cls = first_.word_class;
    const bool conjugating = before == WordClass::verb || before == WordClass::adjective ||
                             before == WordClass::auxiliary;
    // An auxiliary but the copula's forms (だ, です, でした, じゃ) after kana is the ending of
    // what the dictionary took for a noun (売り上げ た: 売り上げる is none of its verbs). After
    // a verb's own forms the switch below says (上がる そう: the hearsay stands apart); after a
    // particle it is a word of its own (時間が ない).
    if (cls == WordClass::auxiliary && last_kana_end_ && !conjugating &&
        before != WordClass::particle && !word_.starts_with("d") && !word_.starts_with("j")) {
      return true;
    }
    // て after the て of a verb is that of いる said short (行ってて, 読んでて: 行って(い)て).
    if (before == WordClass::particle && cls == WordClass::particle && word_ == "te" &&
        (last_text_.ends_with("te") || last_text_.ends_with("de"))) {
      return true;
    }
    if (!conjugating) return false;
    // で after the negative ない is the ending ないで (しないで, 言わないで).
    if (before == WordClass::auxiliary && cls == WordClass::particle && word_ == "de" &&
        last_text_.ends_with("nai")) {
      return true;
    }
    switch (last_word_.form) {
      case WordForm::irrealis:
      case WordForm::sound_change:
        return true;
      case WordForm::conditional:
        // A verb's e-stem before ば, or its potential's stem (読め ない yomenai).
        return (cls == WordClass::particle && word_ == "ba") || cls == WordClass::auxiliary ||
               (kana_only_ && cls == WordClass::adjective);
      case WordForm::continuative:
      case WordForm::stem: {
        if (cls == WordClass::auxiliary) return true;
        if (cls == WordClass::particle || cls == WordClass::conjunction) {
          static constexpr std::string_view kJoining[] = {
              "te", "de", "tara", "dara", "tari", "dari", "nagara", "tsutsu",
              "temo", "demo", "cha", "ja", "ba", "naide"};
          return std::find(std::begin(kJoining), std::end(kJoining), word_) != std::end(kJoining);
        }
        // A verb after a verb's continuative makes a compound verb, kanji or not (読み 始める);
        // not after the honorific prefix, which makes a noun of it (お 伝え ください, お かけ
        // します).
        if (cls == WordClass::verb && before == WordClass::verb) return !after_prefix_;
        if (!kana_only_) return false;
        return cls == WordClass::adjective ||
               (before != WordClass::adjective && !after_prefix_ &&
                (cls == WordClass::verb || cls == WordClass::expression));
      }
      case WordForm::base:
      case WordForm::volitional:
        return false;
    }
    return false;
  }
  void end_word(std::string& text) {
    write_kana();
    if (word_.empty() && marks_.empty()) return;
    const bool goes_on = by_found_ ? continues_found() : continues();
    if (blank_ && (last_ == Last::kClosing || (last_ == Last::kWord && !goes_on))) text += ' ';
    std::size_t at = 0;
    for (const auto& [place, vowel] : marks_) {
      text.append(word_, at, place - at);
      at = place;
      const auto& marked = style_ == RomajiStyle::kKunrei ? kCircumflex : kMacron;
      out_->unicode(marked[vowel], kDoubled[vowel]);
    }
    text.append(word_, at);
    last_text_.swap(word_);
    word_.clear();
    marks_.clear();
    last_ = Last::kWord;
    last_pos_ = pos_;
    last_conj_ = conj_;
    after_prefix_ = last_word_.word_class == formats::WordClass::prefix;
    last_word_ = last_found_;
    last_kana_end_ = kana_end_;
    kana_only_ = true;
    blank_ = true;
  }
  void mark(const Punctuation& p, std::string& text) {
    end_word(text);
    switch (p.place) {
      case Place::kSpace:
        last_ = Last::kSpace;
        blank_ = false;
        break;
      case Place::kOpening:
        if (blank_ && (last_ == Last::kWord || last_ == Last::kClosing)) text += ' ';
        last_ = Last::kOpening;
        blank_ = false;
        break;
      case Place::kClosing:
        last_ = Last::kClosing;
        blank_ = true;
        break;
    }
    text += p.ascii;
    last_pos_ = ' ';
  }

  Encoder* out_;
  RomajiStyle style_;
  bool long_marks_;
  bool words_ = false;
  std::vector<Kana> kana_;  // the kana of the open word not yet romanized
  std::string word_;        // the open word's text so far
  std::vector<std::pair<std::size_t, std::size_t>> marks_;  // marked long vowels: place, vowel
  std::string piece_;
  unsigned char pos_ = ' ', conj_ = ' ';            // codes of the open word's last record
  unsigned char last_pos_ = ' ', last_conj_ = ' ';  // and of the word written before it
  Last last_ = Last::kLineStart;
  bool blank_ = false;  // a word or closing mark was written: a blank before the next word
  // With the word stage's words: those of the line, the next to start and the record to come.
  bool by_found_ = false;
  std::vector<formats::FoundWord> found_;
  std::size_t next_found_ = 0, record_ = 0;
  // The first and the last of the stage's words in the open word (one ending in っ takes in
  // the next: 帰っ た), the last of the word written before it, and whether the open word's
  // records are all kana.
  formats::FoundWord first_, last_found_, last_word_;
  bool after_prefix_ = false;  // the word before last_word_ is a prefix
  std::string last_text_;  // the romaji of the word written before (marks of long vowels out)
  bool kana_only_ = true;
  // Whether the open word's last record, and the last of the word before, is a kana.
  bool kana_end_ = false, last_kana_end_ = false;
};

}  // namespace

std::unique_ptr<Formatter> make_romaji(Encoder& out, std::string_view line_end, const FormOptions& o) {
  return std::make_unique<Running<RomajiForm>>(out, line_end, o.lines, RomajiForm(out, o));
}

}  // namespace output
