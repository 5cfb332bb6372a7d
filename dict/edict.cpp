// parse_edict_line: "word [reading] /(tags) (1) gloss/(2) gloss/(P)/".
#include "dict/edict.h"

#include <algorithm>

namespace dict {

namespace {

// Cuts a line at its first " /" into a head, decoded to character codes, and a gloss part kept as
// a view of the caller's bytes. The gloss part is walked field by field: leading bracket groups
// that pass tag_list become tags, and a number group or the first field opens a sense. Fields
// without a number add their tags to the sense already open.
bool tag_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// "(n,vs)" → n, vs; None when the group is no tag list (a gloss's "(e.g. disk)").
std::optional<std::vector<std::string>> tag_list(std::string_view inner) {
  std::vector<std::string> out;
  while (true) {
    const std::size_t comma = inner.find(',');
    const std::string_view tag = inner.substr(0, comma);
    // One bad item rejects the whole group, so "(n,)" and "()" yield no tags at all.
    if (tag.empty() || !std::all_of(tag.begin(), tag.end(), tag_char)) return std::nullopt;
    out.emplace_back(tag);
    if (comma == std::string_view::npos) return out;
    inner.remove_prefix(comma + 1);
  }
}

bool number(const std::vector<std::string>& tags) {
  return tags.size() == 1 &&
         std::all_of(tags[0].begin(), tags[0].end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool EdictSense::has(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool EdictLine::has(std::string_view tag) const {
  return std::any_of(senses.begin(), senses.end(), [&](const EdictSense& s) { return s.has(tag); });
}

std::optional<EdictLine> parse_edict_line(std::string_view line) {
  const std::size_t slash = line.find(" /");
  if (slash == std::string_view::npos) return std::nullopt;
  EdictLine out;
  const std::string_view head = line.substr(0, slash);
  const std::size_t open = head.find(" [");
  // The closing bracket proves that head has at least three bytes from `open` on, so the length
  // taken below cannot wrap. For "A [B]", open is 1 and the reading is 5 - 1 - 3 = 1 byte.
  if (open != std::string_view::npos && head.back() == ']') {
    out.has_reading = true;
    out.surface = decode(head.substr(0, open));
    out.reading = decode(head.substr(open + 2, head.size() - open - 3));
  } else {
    out.surface = decode(head);
  }
  out.glosses = line.substr(slash);
  out.common = out.glosses.find("/(P)/") != std::string_view::npos;

  std::string_view rest = out.glosses.substr(2);
  bool first_field = true;
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (field.empty() || field == "(P)") continue;
    bool starts = first_field;
    std::vector<std::string> tags;
    while (field.size() > 1 && field[0] == '(') {
      const std::size_t close = field.find(')');
      if (close == std::string_view::npos) break;
      auto list = tag_list(field.substr(1, close - 1));
      if (!list) break;
      // A number only opens a sense and is not stored as a tag; a mixed group such as "(1,n)" is
      // kept as two tags.
      if (number(*list))
        starts = true;
      else
        tags.insert(tags.end(), list->begin(), list->end());
      field.remove_prefix(close + 1);
      while (!field.empty() && field[0] == ' ') field.remove_prefix(1);
    }
    if (starts || out.senses.empty()) {
      out.senses.push_back({std::move(tags)});
    } else {
      // "/(n) (1) a/(uk) b/(2) c/" gives two senses, the first with n and uk, the second with no
      // tags.
      auto& t = out.senses.back().tags;
      t.insert(t.end(), tags.begin(), tags.end());
    }
    first_field = false;
  }
  return out;
}

}  // namespace dict
