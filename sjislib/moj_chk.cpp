// moj_chk: the character class of a byte pair.
#include "sjislib/sjislib.h"

namespace sjis {
namespace {

int classify(const unsigned char* pair, bool special_marks) {
  const unsigned b = pair[0];
  const unsigned w = knj2int(pair[0], pair[1]);
  if (b == 0x00) return 0;
  if (b < 0x20) return 1;
  if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) return 2;
  if (w == 0x8140) return 3;
  if (special_marks && w == 0x815B) return 7;  // "ー" counts with hiragana
  if (special_marks && w == 0x817C) return 8;  // "－" counts with katakana
  if (w >= 0x8141 && w <= 0x81AC) return 4;
  if (w >= 0x824F && w <= 0x8258) return 5;
  if (w >= 0x8260 && w <= 0x829A) return 6;
  if (w >= 0x829F && w <= 0x82F1) return 7;
  if (w >= 0x8340 && w <= 0x8396) return 8;
  if (w >= 0x839F && w <= 0x83D6) return 9;
  if (w >= 0x8440 && w <= 0x8491) return 10;
  // The single byte 0xA0, stored as 0xA0 0x20, lands in this range too: by design.
  if (w >= 0x889F && w <= 0xEA9E) return 11;
  return -1;
}

}  // namespace

int moj_chk(const unsigned char* pair) { return classify(pair, true); }

int moj_chk_plain(const unsigned char* pair) { return classify(pair, false); }

}  // namespace sjis
