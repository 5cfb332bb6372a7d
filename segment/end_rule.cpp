// end_rule: codes for the last record of every word from its class and a list of kana endings.
#include "segment/segment.h"
#include "sjislib/sjislib.h"

namespace segment {
namespace {

struct Codes {
  unsigned char p_o_s;
  unsigned char conj;  // 0: unchanged
};

// Rules 3 to 25: an ending, the length it needs, and for 19-25 the character before it.
struct Ending {
  unsigned c;
  unsigned pc;  // 0: any
  enum { kOne, kNotOne, kNotTwo } length;
  Codes codes;
};

constexpr Ending kEndings[] = {
    {0x82B5, 0, Ending::kOne, {'E', '#'}},          // し
    {0x82B3, 0, Ending::kOne, {'E', '8'}},          // さ
    {0x82DD, 0, Ending::kOne, {'E', '#'}},          // み
    {0x82AB, 0, Ending::kOne, {'E', '#'}},          // き
    {0x82B7, 0, Ending::kOne, {'E', 'H'}},          // す
    {0x82B9, 0, Ending::kOne, {'E', '8'}},          // せ
    {0x82A2, 0, Ending::kNotOne, {'E', '+'}},       // い
    {0x82AD, 0, Ending::kNotOne, {'E', '+'}},       // く
    {0x82C5, 0, Ending::kNotOne, {'4', '9'}},       // で
    {0x82C9, 0, Ending::kNotOne, {'4', '9'}},       // に
    {0x82BE, 0, Ending::kNotOne, {'4', 'H'}},       // だ
    {0x82C8, 0, Ending::kNotOne, {'4', 'I'}},       // な
    {0x82E9, 0, Ending::kNotOne, {'E', '+'}},       // る
    {0x82EA, 0, Ending::kNotOne, {'E', 'Q'}},       // れ
    {0x82E6, 0, Ending::kNotOne, {'E', 'R'}},       // よ
    {0x82B9, 0, Ending::kNotOne, {'E', '8'}},       // せ
    {0x82EB, 0x82A9, Ending::kNotTwo, {'M', '8'}},  // か ろ
    {0x82EB, 0x82BE, Ending::kNotTwo, {'4', '8'}},  // だ ろ
    {0x82EB, 0, Ending::kNotOne, {'E', 'R'}},       // ろ
    {0x82C1, 0x82A9, Ending::kNotTwo, {'M', '9'}},  // か っ
    {0x82C1, 0x82BE, Ending::kNotTwo, {'4', '9'}},  // だ っ
    {0x82C1, 0, Ending::kNotOne, {'E', '9'}},       // っ
    {0x82E7, 0x82C8, Ending::kNotTwo, {'4', 'Q'}},  // な ら
};

constexpr unsigned kIdeographicSpace = 0x8140;

Codes codes_for(const reading::MojiBuf* prev, const reading::MojiBuf& r, int length,
                const Kana2ro& kana2ro) {
  const unsigned char k = r.k_c;
  if (k == 'L' || k == 'I' || k == 'G' || k == 'F') {
    return {'1', 0};
  }
  if (k == 'E') {
    return {'Y', 0};
  }
  const unsigned c = sjis::knj2int(r.i_r[0], r.i_r[1]);
  const unsigned pc = prev != nullptr ? sjis::knj2int(prev->i_r[0], prev->i_r[1]) : 0;
  const unsigned char pk = prev != nullptr ? prev->k_c : 0;
  for (const Ending& e : kEndings) {
    const bool fits = e.length == Ending::kOne      ? length == 1
                      : e.length == Ending::kNotOne ? length != 1
                                                    : length != 2;
    if (e.c == c && fits && (e.pc == 0 || e.pc == pc)) {
      return e.codes;
    }
  }
  if (pk == 'L' && k == 'H') {
    // The conjugation follows the vowel of the kana's romaji; O and "??" leave it.
    unsigned char romaji[2];
    kana2ro(r.i_r.data(), romaji);
    switch (romaji[1]) {
      case 'A':
        return {'E', '8'};
      case 'U':
        return {'E', '+'};
      case 'E':
      case 'I':
        return {'E', '#'};
      default:
        return {'E', 0};
    }
  }
  return {'1', 0};
}

}  // namespace

void end_rule(Sentence sent, const Kana2ro& kana2ro) {
  const int n = static_cast<int>(sent.size());
  for (int i = 0; i < n; ++i) {
    int length = 1;
    while (i < n && sent[i].seg != '1') {
      ++length;
      ++i;
    }
    if (i == n) {
      return;  // records after the last word end get nothing
    }
    reading::MojiBuf& r = sent[i];
    if (sjis::knj2int(r.i_r[0], r.i_r[1]) == kIdeographicSpace || r.p_o_s != ' ') {
      continue;
    }
    const Codes codes = codes_for(i > 0 ? &sent[i - 1] : nullptr, r, length, kana2ro);
    r.p_o_s = codes.p_o_s;
    if (codes.conj != 0) {
      r.conj = codes.conj;
    }
  }
}

}  // namespace segment
