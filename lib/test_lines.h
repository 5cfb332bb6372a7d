// A line's records shown as text, for the tests of what the front door does to lines.
#pragma once

#include <span>
#include <string>

#include "lib/charset.h"
#include "output/kana.h"

namespace qor::detail {

// The line's characters in UTF-8, each piece of markup (a carried text of kVerbatim) between
// `open` and `close`.
inline std::string shown_line(Transcoder& transcoder, const Line& line, char open, char close) {
  std::string out;
  unsigned long replaced = 0;
  for (const reading::MojiBuf& r : std::span<const reading::MojiBuf>(line.records.data(), line.used)) {
    std::string sjis;
    output::append_character(r, sjis);
    const bool markup =
        is_carried(r) && verbatim(line.carried[carried_index(r.i_r[0], r.i_r[1])]);
    if (markup) out += open;
    transcoder.encode(OutCode::kUtf8, sjis, line.carried, out, replaced);
    if (markup) out += close;
  }
  return out;
}

}  // namespace qor::detail
