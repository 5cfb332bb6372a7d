// words-tsv and words-json: one row or object per word.
#pragma once

#include <memory>
#include <string_view>

#include "output/encoder.h"
#include "output/forms.h"

namespace output {

// surface, reading (the kana form of the word), the p_o_s and conj of its last record, and
// its span: the 0-based offset of its first character and its length in characters, counted
// over the whole record stream (or, with lines kept, from the start of the line, whose
// number then leads each row).
std::unique_ptr<Formatter> make_words_tsv(Encoder& out, std::string_view line_end,
                                          const FormOptions& o);
std::unique_ptr<Formatter> make_words_json(Encoder& out, std::string_view line_end,
                                           const FormOptions& o);

}  // namespace output
