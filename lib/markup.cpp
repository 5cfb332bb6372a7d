// Markup found among a line's records and carried past the stages.
#include "lib/markup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string_view>

namespace qor::detail {
namespace {

using Open = MarkupState::Open;

// The ASCII character of a record, 0 for any other.
char ascii(const reading::MojiBuf& r) {
  return r.i_r[0] < 0x80 ? static_cast<char>(r.i_r[0]) : '\0';
}
bool alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The elements whose content is no text to read, or text read already (ruby).
constexpr std::array<std::string_view, 7> kOpaque = {"script", "style", "title", "textarea",
                                                     "ruby",   "rt",    "rp"};

// The pieces of markup of one line's records.
class Scan {
 public:
  explicit Scan(std::span<const reading::MojiBuf> records) : r_(records) {}

  // Where the piece of markup that `state` says is open at `at` ends (one past it), and what
  // it leaves open at the line's end.
  std::size_t go_on(std::size_t at, MarkupState& state) const {
    switch (state.open) {
      case Open::kNothing:
        return at;
      case Open::kComment:
        return close(at, "-->", state);
      case Open::kTag: {
        const std::size_t end = close(at, ">", state);
        if (state.open != Open::kNothing || state.element.empty() ||
            (end >= 2 && ascii(r_[end - 2]) == '/')) {
          if (state.open == Open::kNothing) state.element.clear();
          return end;
        }
        state.open = Open::kElement;  // the opening tag is done: its content follows
        return go_on(end, state);
      }
      case Open::kElement:
        for (std::size_t k = at; k + 1 < r_.size(); ++k) {
          if (ascii(r_[k]) == '<' && ascii(r_[k + 1]) == '/' && name_at(k + 2) == state.element) {
            state.open = Open::kTag;
            state.element.clear();
            return close(k + 2, ">", state);
          }
        }
        return r_.size();
    }
    return at;
  }

  // Where the piece of markup that starts at `at` ends, `at` when none starts there; `state`
  // (nothing open) gets what it leaves open.
  std::size_t start(std::size_t at, MarkupState& state) const {
    const char c = ascii(r_[at]);
    if (c == '&') return reference_end(at);
    if (c != '<' || at + 1 >= r_.size()) return at;
    if (starts(at, "<!--")) {
      state.open = Open::kComment;
      return go_on(at + 4, state);
    }
    const char next = ascii(r_[at + 1]);
    if (!alpha(next) && next != '/' && next != '!' && next != '?') return at;  // a < of the text
    const std::string name = name_at(at + 1);
    state.open = Open::kTag;
    if (std::find(kOpaque.begin(), kOpaque.end(), name) != kOpaque.end()) state.element = name;
    return go_on(at + 1, state);
  }

 private:
  bool starts(std::size_t at, std::string_view s) const {
    if (at + s.size() > r_.size()) return false;
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (ascii(r_[at + k]) != s[k]) return false;
    }
    return true;
  }
  // One past the first `s` from `from`, leaving nothing open; else the line's end, `state`
  // left as it is.
  std::size_t close(std::size_t from, std::string_view s, MarkupState& state) const {
    for (std::size_t k = from; k < r_.size(); ++k) {
      if (starts(k, s)) {
        state.open = Open::kNothing;
        return k + s.size();
      }
    }
    return r_.size();
  }
  // A tag's name at `at`, in lower case.
  std::string name_at(std::size_t at) const {
    std::string name;
    for (std::size_t k = at; k < r_.size() && alnum(ascii(r_[k])); ++k) {
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ascii(r_[k])))));
    }
    return name;
  }
  // &name; &#123; &#x1F;: letters or digits, at most 32 of them, and a ;.
  std::size_t reference_end(std::size_t at) const {
    std::size_t k = at + 1;
    if (k < r_.size() && ascii(r_[k]) == '#') ++k;
    const std::size_t first = k;
    while (k < r_.size() && k - first < 32 && alnum(ascii(r_[k]))) ++k;
    return k > first && k < r_.size() && ascii(r_[k]) == ';' ? k + 1 : at;
  }

  std::span<const reading::MojiBuf> r_;
};

}  // namespace

bool carry_verbatim(Line& line, const Charsets& tables, std::size_t from, std::size_t end,
                    std::size_t at) {
  std::string text(1, kVerbatim);
  for (std::size_t k = from; k < end; ++k) {
    const reading::MojiBuf& r = line.records[k];
    if (is_carried(r)) {
      const std::size_t index = carried_index(r.i_r[0], r.i_r[1]);
      if (index < line.carried.size()) text += line.carried[index];
      continue;
    }
    const Charsets::Utf8& u = tables.utf8_of(reading::character_code(r));
    text.append(u.bytes.data(), u.size);
  }
  const auto k = carry(text, line);
  if (!k) return false;
  reading::MojiBuf r = line.records[from];
  const auto code = carried_code(*k);
  r.i_r[0] = code[0];
  r.i_r[1] = code[1];
  line.records[at] = r;
  return true;
}

void carry_markup(Line& line, const Charsets& tables, MarkupState& state) {
  auto& records = line.records;
  const std::size_t n = line.used;
  const Scan scan(std::span<const reading::MojiBuf>(records.data(), n));
  std::size_t kept = 0;
  const auto carry_piece = [&](std::size_t from, std::size_t end) {
    if (!carry_verbatim(line, tables, from, end, kept)) return false;
    ++kept;
    return true;
  };
  std::size_t i = 0;
  // What the line before left open goes on first.
  if (state.open != Open::kNothing && n > 0) {
    const std::size_t end = scan.go_on(0, state);
    if (end > 0 && carry_piece(0, end)) i = end;
  }
  while (i < n) {
    MarkupState opened;
    const std::size_t end = scan.start(i, opened);
    if (end > i && carry_piece(i, end)) {
      i = end;
      if (end == n) state = opened;
      continue;
    }
    if (kept != i) records[kept] = records[i];
    ++kept;
    ++i;
  }
  line.used = kept;
}

}  // namespace qor::detail
