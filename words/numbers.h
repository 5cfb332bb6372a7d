// Numbers and their counters: how a number written in digits or kanji numerals reads, with
// the sound changes where it meets the counter after it (一本 いっぽん, 3本 ぼん, 十分 じゅっぷん).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "formats/word_dictionary.h"

namespace words {

struct NumberReading {
  std::size_t length = 0;              // characters covered from `start`
  std::vector<formats::Codes> shares;  // per character: its reading in hiragana; empty for
                                       // digits, separators and kana (つ of 一つ, か of 1か月)
  std::vector<bool> on;     // per character: its share is an ON reading (written in
                            // katakana in a record): 三 さん, 本 ぼん; not 一人 ひと り
  std::size_t counter = 0;  // how many of the covered characters are the counter
                            // with its suffix (年間, 人目); 0 = none
  bool code = false;        // kanji digits in a row without a counter (〇三, 五七五): a code,
                            // read digit by digit
  bool tenth = false;       // 分 read ぶ as the tenth of the 割 before it (三割二分 にぶ): a
                            // reading the text before the number decides
  bool range = false;       // the count ends a range of two numerals (二三日 にさんにち, and
                            // after the first and a comma or a middle dot: 二、三日, 四・五人),
                            // which no word of the same numerals is
  bool ordinal = false;     // the counter counts only after the ordinal prefix 第 (第2版
                            // にはん; after other numbers it is a name's suffix: 2.74版 ばん),
                            // which the text before the number shows
  bool places = false;      // kanji digits in a row read by their places before the counter
                            // (一九八五年 せんきゅうひゃくはちじゅうごねん): how years are
                            // written, rarely anything else
};

// The number that starts at text[start], with the counter after it when there is one; none
// when text[start] starts no number.
//
// A number is a run of half- or full-width digits (with "," between groups of three and one
// decimal point), kanji numerals (〇一二三四五六七八九 and 十百千万億兆, 零 alone), digits with
// kanji units (3千, 1万2000, 1.5億), or 何 and 元 before a counter (何本, 元年). Digits keep
// no reading: they are written as they are in every form. Only the counter after them gets
// one, changed by the number as spoken (1本 ぽん, 3本 ぼん, 20分 ぷん, 1000本 ぼん).
//
// Which reading wins is the segmenter's choice, not this function's: any numeral run that is
// plausibly a number is read, so 一 of 一緒 and 十分 (じゅうぶん, "enough") come back as
// numbers too. `counter` is the evidence: a run of numerals followed by a counter is a count,
// a lone numeral is the weakest case, and a dictionary word that covers the same span should
// win unless the context shows a number (digits next to it, a second counter).
//
// Readings that cannot be split over the characters are front-loaded, each character at least
// one kana: 一人 ひと り, 一日 つい たち, 二十日 は つ か. After digits the number has no
// reading to carry such a form, so 1人 gives 人 にん and 1日 gives 日 にち.
std::optional<NumberReading> read_number(std::span<const formats::Code> text, std::size_t start);

// Whether `before`, the characters right before a sentence, begin a range that a number at the
// sentence's start may end: a kanji numeral below 九 and "、" (二、 of 二、三日). A sentence
// ends at "、", so read_number() sees the range only when given them before the sentence.
bool range_begins(std::span<const formats::Code> before);

// A counter of one kanji beside those read_number() knows of itself, as the word dictionary
// gives it (棟 とう, 隻 せき, 基 き): its ON reading in hiragana, whose first kana's row says how
// it meets the number (一基 いっき, 十隻 じゅっせき, 三品 さんぴん).
struct DictionaryCounter {
  formats::Code code = 0;
  formats::Codes reading;
};
// read_number(), with `extra` a counter where the numerals are followed by none of its own.
std::optional<NumberReading> read_number(std::span<const formats::Code> text, std::size_t start,
                                         const DictionaryCounter& extra);

// A counter written in kana after digits, as text for children and casual text write it
// (3がつ, 10ぷん, 2じはん): how many of `kana` spell a counter, with its suffix when it has
// one, as it is said after `digits` (half- or full-width, or kanji numerals: 三びき); 0 when
// they spell none. The longest such spelling counts. `counted`, when given, receives the
// reading of the numerals with that counter's kanji, whose shares of the numerals are said as
// before the counter (一 いっ of 一ぽん).
std::size_t kana_counter(std::span<const formats::Code> digits,
                         std::span<const formats::Code> kana, NumberReading* counted = nullptr);

}  // namespace words
