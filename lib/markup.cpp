// Markup found among a line's records and carried past the stages.
#include "lib/markup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace qor::detail {
namespace {

// The ASCII character of a record, 0 for any other.
char ascii(const reading::MojiBuf& r) {
  return r.i_r[0] < 0x80 ? static_cast<char>(r.i_r[0]) : '\0';
}

// The elements whose content is no text to read, or text read already (ruby).
constexpr std::array<std::string_view, 7> kOpaque = {"script", "style", "title", "textarea",
                                                     "ruby",   "rt",    "rp"};

class Scan {
 public:
  Scan(std::span<const reading::MojiBuf> records) : r_(records) {}

  // Where the markup that starts at `at` ends (one past it), or `at` when none starts there.
  std::size_t end_of(std::size_t at) const {
    const char c = ascii(r_[at]);
    if (c == '&') return reference_end(at);
    if (c != '<' || at + 1 >= r_.size()) return at;
    if (starts(at, "<!--")) return after(at + 4, "-->");
    const char next = ascii(r_[at + 1]);
    if (!(std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' ||
          next == '?')) {
      return at;  // a < of the text
    }
    const std::size_t end = after(at + 1, ">");
    // The name of an opening tag not closed in itself, and where its element ends.
    std::string name;
    for (std::size_t k = at + 1; k < end && std::isalnum(static_cast<unsigned char>(ascii(r_[k])));
         ++k) {
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ascii(r_[k])))));
    }
    const bool self_closed = end >= 2 && ascii(r_[end - 2]) == '/';
    if (self_closed || std::find(kOpaque.begin(), kOpaque.end(), name) == kOpaque.end()) return end;
    for (std::size_t k = end; k < r_.size(); ++k) {
      if (ascii(r_[k]) != '<' || k + 1 >= r_.size() || ascii(r_[k + 1]) != '/') continue;
      std::string closing;
      for (std::size_t j = k + 2; j < r_.size() && std::isalnum(static_cast<unsigned char>(ascii(r_[j])));
           ++j) {
        closing.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ascii(r_[j])))));
      }
      if (closing == name) return after(k + 2, ">");
    }
    return r_.size();
  }

 private:
  bool starts(std::size_t at, std::string_view s) const {
    if (at + s.size() > r_.size()) return false;
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (ascii(r_[at + k]) != s[k]) return false;
    }
    return true;
  }
  // One past the first `s` at or after `from`, or the line's end.
  std::size_t after(std::size_t from, std::string_view s) const {
    for (std::size_t k = from; k < r_.size(); ++k) {
      if (starts(k, s)) return k + s.size();
    }
    return r_.size();
  }
  // &name; &#123; &#x1F;: letters or digits, at most 32 of them, and a ;.
  std::size_t reference_end(std::size_t at) const {
    std::size_t k = at + 1;
    if (k < r_.size() && ascii(r_[k]) == '#') ++k;
    const std::size_t first = k;
    while (k < r_.size() && k - first < 32 && std::isalnum(static_cast<unsigned char>(ascii(r_[k])))) ++k;
    return k > first && k < r_.size() && ascii(r_[k]) == ';' ? k + 1 : at;
  }

  std::span<const reading::MojiBuf> r_;
};

}  // namespace

void carry_markup(Line& line, const Charsets& tables) {
  auto& records = line.records;
  const std::size_t n = line.used;
  const Scan scan(std::span<const reading::MojiBuf>(records.data(), n));
  std::size_t kept = 0;
  std::string text;
  for (std::size_t i = 0; i < n;) {
    const std::size_t end = scan.end_of(i);
    if (end > i) {
      text.assign(1, kVerbatim);
      for (std::size_t k = i; k < end; ++k) {
        const reading::MojiBuf& r = records[k];
        if (is_carried(r)) {
          const std::size_t index = carried_index(r.i_r[0], r.i_r[1]);
          if (index < line.carried.size()) text += line.carried[index];
          continue;
        }
        const Charsets::Utf8& u = tables.utf8_of(reading::character_code(r));
        text.append(u.bytes.data(), u.size);
      }
      if (const auto k = carry(text, line)) {
        reading::MojiBuf r = records[i];
        const auto code = carried_code(*k);
        r.i_r[0] = code[0];
        r.i_r[1] = code[1];
        records[kept++] = r;
        i = end;
        continue;
      }
    }
    if (kept != i) records[kept] = records[i];
    ++kept;
    ++i;
  }
  line.used = kept;
}

}  // namespace qor::detail
