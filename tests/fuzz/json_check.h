// A strict JSON (RFC 8259) recogniser for the fuzz targets: is one line one JSON value?
#pragma once

#include <cstddef>
#include <string_view>

namespace json_check {

// Recursive descent over one line with a single cursor, at_: value picks a rule from the first
// byte, and object and array call value again one level deeper. A rule that matches leaves the
// cursor just past its text; the first mismatch returns false up the whole chain, with no
// backtracking, so a Parser judges one text once. White space is skipped by the callers of value,
// not by value itself.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}
  // The whole text is one value, with optional white space around it.
  bool whole_value() {
    skip_space();
    if (!value(0)) return false;
    skip_space();
    // Text left over fails: "1 2" stops at byte 2 of 3.
    return at_ == s_.size();
  }

 private:
  // Bounds the recursion: the outermost value has depth 0, so 65 nested arrays pass and a 66th
  // fails.
  static constexpr int kDepth = 64;

  bool value(int depth) {
    if (depth > kDepth || at_ >= s_.size()) return false;
    switch (s_[at_]) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }
  bool object(int depth) {
    ++at_;
    skip_space();
    if (take('}')) return true;
    for (;;) {
      skip_space();
      if (at_ >= s_.size() || s_[at_] != '"' || !string()) return false;
      skip_space();
      if (!take(':')) return false;
      skip_space();
      if (!value(depth + 1)) return false;
      skip_space();
      if (take('}')) return true;
      // After a comma the loop demands another key, so {"a":1,} fails.
      if (!take(',')) return false;
    }
  }
  bool array(int depth) {
    ++at_;
    skip_space();
    if (take(']')) return true;
    for (;;) {
      skip_space();
      if (!value(depth + 1)) return false;
      skip_space();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }
  bool string() {
    ++at_;
    while (at_ < s_.size()) {
      // Unsigned, or bytes from 0x80 up would compare below 0x20 where char is signed.
      const auto c = static_cast<unsigned char>(s_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // control characters must be escaped
      if (c != '\\') continue;
      if (at_ >= s_.size()) return false;
      const char e = s_[at_++];
      if (e == 'u') {
        for (int k = 0; k < 4; ++k) {
          if (at_ >= s_.size() || !is_hex(s_[at_++])) return false;
        }
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool number() {
    const std::size_t start = at_;
    take('-');
    // A leading 0 stands alone: for "01" the 1 stays unread and whole_value fails.
    if (take('0')) {
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return at_ > start;
  }
  bool digits() {
    const std::size_t start = at_;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    return at_ > start;
  }
  bool word(std::string_view w) {
    // Near the end of the text substr gives a shorter piece, which compares unequal.
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool take(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void skip_space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  static bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  // A view only: the caller's text must outlive the Parser.
  std::string_view s_;
  std::size_t at_ = 0;
};

inline bool is_json(std::string_view line) { return Parser(line).whole_value(); }

}  // namespace json_check
