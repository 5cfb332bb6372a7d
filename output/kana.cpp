// Katakana to hiragana for readings, and the Hepburn romaji of the romaji form.
#include "output/kana.h"

#include <array>
#include <string_view>

namespace output {
namespace {

// The Hepburn spelling of the hiragana 0x829F (ぁ) to 0x82F1 (ん), in code order. The small
// kana and っ carry their full-size spelling; put() gives them their special treatment.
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
constexpr unsigned kSokuon = 0x82C1;  // っ
constexpr unsigned kNasal = 0x82F1;   // ん
constexpr unsigned kLong = 0x815B;    // ー

bool is_small(unsigned code) {
  switch (code) {
    case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:  // ぁぃぅぇぉ
    case 0x82E1: case 0x82E3: case 0x82E5:                            // ゃゅょ
    case 0x82EC:                                                      // ゎ
      return true;
    default:
      return false;
  }
}

bool is_vowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

// A small kana joined to the syllable before it, or empty when the two do not combine.
std::string combine(const std::string& held, unsigned small) {
  const std::string_view v = kHiragana[small - kFirstHiragana];
  if (held.size() < 2) return "";
  if (v == "ya" || v == "yu" || v == "yo") {
    if (held.back() != 'i') return "";
    const std::string stem = held.substr(0, held.size() - 1);
    if (stem == "sh" || stem == "ch" || stem == "j") return stem + std::string(v.substr(1));
    return stem + std::string(v);
  }
  if (v.size() != 1) return "";  // ゎ stays a syllable of its own
  if (held == "fu" || held == "vu" || held == "tsu") return held.substr(0, held.size() - 1) + std::string(v);
  if ((held == "te" || held == "de") && (v == "i" || v == "u")) return held.substr(0, 1) + std::string(v);
  if ((held == "to" || held == "do") && v == "u") return held.substr(0, 1) + "u";
  if ((held == "su" || held == "zu") && v == "i") return held.substr(0, 1) + "i";
  if ((held == "shi" || held == "chi" || held == "ji") && v == "e") return held.substr(0, held.size() - 1) + "e";
  return "";
}

}  // namespace

void Hepburn::flush_held(std::string& out) {
  if (held_.empty()) return;
  out += held_;
  last_vowel_ = is_vowel(held_.back()) ? held_.back() : 0;
  held_.clear();
}

// A full syllable: settles a waiting ん and っ by its first letter, then is held.
void Hepburn::base(const std::string& syllable, std::string& out) {
  flush_held(out);
  const char first = syllable[0];
  if (nasal_) {
    out += (is_vowel(first) || first == 'y') ? "n'" : "n";
    nasal_ = false;
  }
  for (; sokuon_ > 0; --sokuon_) {
    if (is_vowel(first)) {
      out += "tsu";
    } else {
      out += first == 'c' ? 't' : first;  // っち is tchi
    }
  }
  held_ = syllable;
}

void Hepburn::put(std::span<const unsigned char> ch, std::string& out) {
  unsigned code = ch.size() == 2 ? (ch[0] << 8 | ch[1]) : 0;
  if (code == kLong) {
    flush_held(out);
    if (!nasal_ && sokuon_ == 0 && last_vowel_ != 0) {
      out.push_back(last_vowel_);  // long vowels are written out: コーヒー is koohii
      return;
    }
    finish(out);
    out.append(reinterpret_cast<const char*>(ch.data()), ch.size());
    return;
  }
  if (code == 0x8394) {  // ヴ
    base("vu", out);
    return;
  }
  if (code == 0x8395 || code == 0x8396) {  // ヵ ヶ
    base(code == 0x8395 ? "ka" : "ke", out);
    return;
  }
  code = katakana_to_hiragana(code);
  if (code < kFirstHiragana || code > kNasal) {
    finish(out);
    out.append(reinterpret_cast<const char*>(ch.data()), ch.size());
    last_vowel_ = 0;
    return;
  }
  if (code == kNasal) {
    base("n", out);
    held_.clear();
    nasal_ = true;
    last_vowel_ = 0;
    return;
  }
  if (code == kSokuon) {
    flush_held(out);
    if (nasal_) {
      out += "n";
      nasal_ = false;
    }
    ++sokuon_;
    return;
  }
  if (is_small(code)) {
    const std::string joined = combine(held_, code);
    if (!joined.empty()) {
      held_ = joined;
      return;
    }
  }
  base(std::string(kHiragana[code - kFirstHiragana]), out);
}

void Hepburn::finish(std::string& out) {
  flush_held(out);
  if (nasal_) {
    out += "n";
    nasal_ = false;
  }
  for (; sokuon_ > 0; --sokuon_) out += "tsu";  // nothing to double: っ as its own kana
}

}  // namespace output
