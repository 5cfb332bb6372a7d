// end_rule: codes for the last record of every word from its class and a list of kana endings.
#include "segment/segment.h"
#include "sjislib/sjislib.h"

namespace segment {
namespace {

struct Codes {
  unsigned char p_o_s;
  unsigned char conj;  // 0: unchanged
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
  const bool one = length == 1;
  const bool two = length == 2;
  // Rules 3 to 25, grouped by the ending; within a group they keep their order.
  switch (c) {
    case 0x82B5:  // し
    case 0x82DD:  // み
    case 0x82AB:  // き
      if (one) return {'E', '#'};
      break;
    case 0x82B3:  // さ
      if (one) return {'E', '8'};
      break;
    case 0x82B7:  // す
      if (one) return {'E', 'H'};
      break;
    case 0x82B9:  // せ: rule 8 for one character, rule 18 for more
      return {'E', '8'};
    case 0x82A2:  // い
    case 0x82AD:  // く
    case 0x82E9:  // る
      if (!one) return {'E', '+'};
      break;
    case 0x82C5:  // で
    case 0x82C9:  // に
      if (!one) return {'4', '9'};
      break;
    case 0x82BE:  // だ
      if (!one) return {'4', 'H'};
      break;
    case 0x82C8:  // な
      if (!one) return {'4', 'I'};
      break;
    case 0x82EA:  // れ
      if (!one) return {'E', 'Q'};
      break;
    case 0x82E6:  // よ
      if (!one) return {'E', 'R'};
      break;
    case 0x82EB:  // ろ: after か, after だ (not as a two-character word), else
      if (pc == 0x82A9 && !two) return {'M', '8'};
      if (pc == 0x82BE && !two) return {'4', '8'};
      if (!one) return {'E', 'R'};
      break;
    case 0x82C1:  // っ: after か, after だ (not as a two-character word), else
      if (pc == 0x82A9 && !two) return {'M', '9'};
      if (pc == 0x82BE && !two) return {'4', '9'};
      if (!one) return {'E', '9'};
      break;
    case 0x82E7:  // ら after な, not as a two-character word
      if (pc == 0x82C8 && !two) return {'4', 'Q'};
      break;
    default:
      break;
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
