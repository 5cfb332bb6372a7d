// Groups: the runs of kanji that the markup forms put readings over.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "output/grades.h"
#include "output/kana.h"
#include "formats/record.h"

namespace output {

// A run of kanji within one word, with 々 and a small ヶ or ヵ between its kanji, and the
// readings of its records joined (a word stage may front-load a word's reading over its
// kanji, 今 きょ and 日 う, so only the joined reading means anything).
struct Group {
  std::string base;     // the characters, Shift-JIS
  std::string reading;  // hiragana; empty when none is known or the grade cut drops it
  bool all_kanji = true;  // false with a ヶ or ヵ (or a non-kanji that came with a reading)
};

inline unsigned code_of(const reading::MojiBuf& r) { return r.i_r[0] << 8 | r.i_r[1]; }
inline bool is_repeat_mark(unsigned code) { return code == 0x8158; }             // 々
inline bool is_small_ke(unsigned code) { return code == 0x8395 || code == 0x8396; }  // ヵ ヶ
inline bool is_kanji(const reading::MojiBuf& r) { return r.k_c == 'L'; }

// Cuts the records into groups and the characters between them. With word ends (records
// that carry "1" in seg somewhere), a group is the run of kanji within a word, and a kanji
// without a reading inside it is covered by the word's reading; without them, a kanji without
// a reading ends the group, as the text form's runs end. Leading kanji without a reading stand
// outside, so a reading never covers a kanji it does not belong to.
//
// A Sink has plain(const MojiBuf&) and group(const Group&). The grouper holds an open group
// until a record or close() ends it, so it may span any number of put() calls.
class Grouper {
 public:
  Grouper(const Grades* grades, int level) : grades_(grades), level_(grades ? level : 0) {}

  // Word ends once seen stay on: a record file either carries them or not.
  void note_words(std::span<const reading::MojiBuf> rs) {
    for (std::size_t i = 0; i < rs.size() && !words_; ++i) words_ = rs[i].seg == '1';
  }
  bool words() const { return words_; }

  template <class Sink>
  void put(const reading::MojiBuf& r, Sink& sink) {
    const unsigned code = code_of(r);
    const bool joins = has_reading(r) || (is_kanji(r) && words_);
    if (small_) {
      if (joins) {
        add(*small_);
        small_.reset();
        add(r);
        after(r, sink);
        return;
      }
      close(sink);
    }
    if (open_) {
      if (joins || is_repeat_mark(code)) {
        add(r);
        after(r, sink);
        return;
      }
      if (is_small_ke(code) && r.seg != '1') {
        small_ = r;  // a member only when a kanji of the same word follows
        return;
      }
      close(sink);
    }
    if (has_reading(r)) {
      open_ = true;
      add(r);
      after(r, sink);
      return;
    }
    sink.plain(r);
  }

  // Ends the open group: at a line end and at the end of the records.
  template <class Sink>
  void close(Sink& sink) {
    if (!open_) return;
    if (!needed_) group_.reading.clear();
    sink.group(group_);
    group_.base.clear();
    group_.reading.clear();
    group_.all_kanji = true;
    open_ = false;
    needed_ = level_ == 0;
    if (small_) {
      const reading::MojiBuf held = *small_;
      small_.reset();
      sink.plain(held);
    }
  }

 private:
  void add(const reading::MojiBuf& r) {
    append_character(r, group_.base);
    append_hiragana_reading(r, group_.reading);
    const unsigned code = code_of(r);
    if (is_kanji(r)) {
      if (!needed_) needed_ = above_level(grades_->grade(code), level_);
    } else if (!is_repeat_mark(code)) {
      group_.all_kanji = false;
    }
  }
  template <class Sink>
  void after(const reading::MojiBuf& r, Sink& sink) {
    if (words_ && r.seg == '1') close(sink);
  }

  const Grades* grades_;
  int level_;
  bool words_ = false;
  bool open_ = false;
  bool needed_ = level_ == 0;  // a kanji of the open group is above the level
  Group group_;
  std::optional<reading::MojiBuf> small_;
};

}  // namespace output
