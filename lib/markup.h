// Text marked up in HTML or XML, as e-books (EPUB's XHTML) and web pages are: the markup is
// carried past the stages as it is, and only the text between is read.
#pragma once

#include <string>

#include "lib/charset.h"

namespace qor::detail {

// What markup a line leaves open for the next: a tag (its attributes go on), a comment, or an
// element whose content is no text to read. Fresh for each text.
struct MarkupState {
  enum class Open { kNothing, kTag, kComment, kElement };
  Open open = Open::kNothing;
  std::string element;  // the element whose content is no text (kTag: the tag opening one)
};

// Makes each piece of markup among the line's records one carried record whose text is written
// as it is in every output charset (kVerbatim): a tag (<p class="x">, </p>, <br/>), a comment
// (<!-- -->), a processing instruction or declaration (<?xml ?>, <!DOCTYPE html>), a character
// reference (&amp;, &#x3042;), and with its tags the content of an element that holds no text
// to read (title, script, style, textarea) or that is read already (ruby, rt, rp). What the
// line leaves open goes on in the next (`state`). A < that starts no tag and a & that starts
// no reference stay text. Where the line carries as many texts as its codes can say, the rest
// of its markup stays text.
void carry_markup(Line& line, const Charsets& tables, MarkupState& state);

// Makes the records [from, end) one carried record of markup at index `at` (at most `from`);
// false, and nothing changed, where the line carries as many texts as its codes can say.
bool carry_verbatim(Line& line, const Charsets& tables, std::size_t from, std::size_t end,
                    std::size_t at);

}  // namespace qor::detail
