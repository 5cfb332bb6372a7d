// words-tsv and words-json: one row or object per word.
#pragma once

#include <cctype>
#include <memory>
#include <string_view>

#include "output/encoder.h"
#include "output/forms.h"
#include "formats/found_word.h"
#include "formats/record.h"

namespace output {

// Where records are cut into words: at "1" in seg when the line's records carry word ends
// (`marked`); in records without them (vemlit's) after the last record of each word super
// gave a code, and before and after "。" and "、", which stand alone.
inline bool word_ends_before(const reading::MojiBuf& r, bool marked) {
  return !marked && reading::ends_sentence(r);
}
inline bool word_ends_after(const reading::MojiBuf& r, bool marked) {
  return marked ? r.seg == '1' : (r.p_o_s != ' ' || reading::ends_sentence(r));
}

// Whether a record holds punctuation or another mark (a symbol of CP932, a character it
// cannot hold, ASCII but letters, digits and _).
inline bool is_mark(const reading::MojiBuf& r) {
  const formats::Code c = reading::character_code(r);
  return c < 0x80 ? !std::isalnum(c) && c != '_' : r.k_c == 'E';
}

// The class a found word is listed under: its class, but "symbol" for punctuation and other
// marks no dictionary holds (`marks_only`: every record of the word is_mark()).
inline const char* found_class(const formats::FoundWord& f, bool marks_only) {
  return !f.dictionary && marks_only ? "symbol" : formats::word_class_name(f.word_class);
}

// surface, reading (the kana form of the word), the p_o_s and conj of its last record, and
// its span: the 0-based offset of its first character and its length in characters, counted
// over the whole record stream (or, with lines kept, from the start of the line, whose
// number then leads each row).
std::unique_ptr<Formatter> make_words_tsv(Encoder& out, std::string_view line_end,
                                          const FormOptions& o);
std::unique_ptr<Formatter> make_words_json(Encoder& out, std::string_view line_end,
                                           const FormOptions& o);

}  // namespace output
