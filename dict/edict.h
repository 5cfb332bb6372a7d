// The EDICT reader: one line of EDICT (or compdic, enamdict: the same format) to its word, its
// reading, the tags of each sense and its priority mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dict/kana.h"

namespace dict {

struct EdictSense {
  std::vector<std::string> tags;  // "n", "vs", "uk", "arch", ... in the order given
  bool has(std::string_view tag) const;
};

struct EdictLine {
  Codes surface;             // the word as written
  Codes reading;             // in the kana the line gives it (katakana kept); empty for a kana word
  bool has_reading = false;  // "word [reading]"; a kana word is its own reading
  bool common = false;       // "(P)"
  // A sense starts at the first field and at each field with a number "(2)"; the tags before
  // and after that number are the sense's (EDICT writes "(n) (1) ..." and "(2) (uk) ...").
  std::vector<EdictSense> senses;
  std::string_view glosses;              // the line from " /" on, as given
  bool has(std::string_view tag) const;  // in any sense
};

// Parses one line already in Shift-JIS; None when it is no EDICT line (no " /" after a word).
// `glosses` points into `line`.
std::optional<EdictLine> parse_edict_line(std::string_view line);

}  // namespace dict
