// Aozora Bunko's ruby in a line of text, the readings an e-book gives its words itself:
// 吾輩《わがはい》, the ruby over the run of kanji before it, and ｜東京駅《とうきょうえき》, where
// ｜ marks where the text the ruby covers starts.
#pragma once

#include <map>
#include <span>
#include <vector>

#include "lib/charset.h"
#include "words/segmenter.h"

namespace qor::detail {

// Takes the ruby out of the line's records (the ｜ that starts one, 《, the ruby and 》), leaving
// the text it covers, and gives that text's words with the ruby as their readings (hiragana;
// no shares yet). A ruby is taken only where it is kana over a text of kanji and kana that
// holds a kanji; any other 《》 (a title, a ruby over letters) stays text, as does a ｜ no ruby
// follows.
// Makes each of Aozora's annotations (［＃「吾輩」に傍点］, ［＃改ページ］, the description of
// a character JIS lacks after its ※) one carried record of markup (see lib/markup.h), so that
// no ruby is read in it nor put into it: every form writes it as it is. Annotations may hold
// annotations; one the line does not close stays text.
void carry_annotations(Line& line, const Charsets& tables);

// `origin`, when given, gets for each record left the index it had before.
std::vector<words::GivenWord> take_ruby(Line& line, std::vector<std::size_t>* origin = nullptr);

// An e-book glosses a word once, where it first stands (吾輩《わがはい》), and reads it so
// throughout: the words of two kanji or more that a ruby covered are remembered, and read
// with that ruby wherever they stand later (吾輩は, 迷亭君), not inside a longer run of kanji
// (a word of its own there). A later ruby over the same word reads it from then on.
class RubyMemory {
 public:
  // Remembers the line's ruby (`given`, as take_ruby gave them, over the line's records) and
  // adds to `given` the remembered words the line holds elsewhere, in order.
  void apply(std::span<const reading::MojiBuf> records, std::vector<words::GivenWord>& given);
  void clear() { readings_.clear(); }

 private:
  std::map<formats::Codes, formats::Codes> readings_;  // surface -> ruby
  std::vector<words::GivenWord> found_;
};

}  // namespace qor::detail
