// Lines of text through the whole chain into one of output's forms, on one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/chain.h"
#include "lib/charset.h"
#include "lib/markup.h"
#include "lib/ruby.h"
#include "output/encoder.h"
#include "output/forms.h"
#include "output/grades.h"

namespace qor::detail {

struct Layout {
  output::Form form = output::Form::kText;
  OutCode code = OutCode::kUtf8;
  output::RomajiStyle romaji = output::RomajiStyle::kHepburn;
  int level = 0;                            // furigana by grade; 0 keeps every reading
  const output::Grades* grades = nullptr;   // set when `level` is
  bool ruby = false;  // the text's Aozora ruby gives the readings of what it covers (lib/ruby.h)
  bool markup = false;  // the text is HTML or XML: its markup passes as it is (lib/markup.h)
};

// Where a piece of text stopped: at a byte that is not valid in its charset.
struct BadByte {
  long line;               // the line's number
  std::size_t offset;      // from the start of the piece
};

class Worker {
 public:
  Worker(const Tables& tables, const Layout& layout);

  // What the form writes before the first line (tsv's header), converted; empty for most.
  const std::string& head() const { return head_; }
  // What the form writes after the last line (html's page foot), converted; call once.
  std::string tail();

  // Analyses the lines of `text` (each ended by LF, the last one perhaps not; a CR right
  // before the LF is not part of the line), numbered from `first_line`, and appends the
  // form's text to `out`. `label` (UTF-8) is the file name the tsv and json lines carry when
  // the run has several files. Stops before a line holding a byte that is not valid in
  // `code` and gives where it is.
  std::optional<BadByte> lines(std::string_view text, InCode code, long first_line,
                               std::string_view label, std::string& out);
  // One line without its line end.
  std::optional<std::size_t> line(std::string_view text, InCode code, long number,
                                  std::string_view label, std::string& out);

  // The next line starts a text of its own (a file): markup a line before left open is over.
  void new_text() {
    markup_ = {};
    ruby_.clear();
  }

  // Characters written as 〓 or U+FFFD so far (carried ones in Shift-JIS or EUC-JP output).
  unsigned long replaced() const { return replaced_; }

  Chain& chain() { return chain_; }
  void flush(std::string& out);  // converts the form's text so far into `out`
  Transcoder& transcoder() { return transcoder_; }

 private:
  Chain chain_;
  const Charsets& charsets_;
  Transcoder transcoder_;
  Layout layout_;
  bool direct_kana_;  // the kana form in UTF-8, written from the records without Shift-JIS text
  output::Encoder encoder_;
  std::unique_ptr<output::Formatter> formatter_;
  // One line through the chain into the form's text, not yet converted; or, given `direct`,
  // where the kana form in UTF-8 can be written straight from the records, into `direct`
  // (after the form's text so far, converted).
  std::optional<std::size_t> analyse_line(std::string_view text, InCode code, long number,
                                          std::string_view label, std::string* direct = nullptr);

  Line line_;
  std::vector<words::GivenWord> given_;  // the line's words its ruby reads
  RubyMemory ruby_;                      // and those the lines before read
  MarkupState markup_;  // what markup the lines so far leave open
  std::string head_;
  unsigned long replaced_ = 0;
};

}  // namespace qor::detail
