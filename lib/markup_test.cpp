// Markup carried past the stages: which pieces of a line are markup, and how they come out.
#include "lib/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "output/kana.h"

namespace qor::detail {
namespace {

const Charsets& charsets() {
  static const auto built = Charsets::build();
  return *built;
}

// The line after carry_markup(), each piece of markup in [ ].
std::string pieces(const std::string& utf8) {
  Transcoder transcoder(charsets());
  Line line;
  EXPECT_FALSE(transcoder.decode(InCode::kUtf8, utf8, line));
  carry_markup(line, charsets());
  std::string out;
  unsigned long replaced = 0;
  for (const reading::MojiBuf& r : line.view()) {
    std::string sjis;
    output::append_character(r, sjis);
    const bool markup = is_carried(r) &&
                        line.carried[carried_index(r.i_r[0], r.i_r[1])].front() == kVerbatim;
    if (markup) out += '[';
    transcoder.encode(OutCode::kUtf8, sjis, line.carried, out, replaced);
    if (markup) out += ']';
  }
  return out;
}

TEST(CarryMarkup, TakesTagsCommentsAndReferencesAndLeavesTheText) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"<p class=\"本文\">雨<br/>だ</p>", "[<p class=\"本文\">]雨[<br/>]だ[</p>]"},
      {"<?xml version=\"1.0\"?><!DOCTYPE html>", "[<?xml version=\"1.0\"?>][<!DOCTYPE html>]"},
      {"雨<!-- a > b -->だ", "雨[<!-- a > b -->]だ"},
      {"&amp;&#x3042;&#12354;&nbsp;", "[&amp;][&#x3042;][&#12354;][&nbsp;]"},
      // What starts no markup stays text.
      {"a < b & AT&T;x &;", "a < b & AT[&T;]x &;"},
      // The content of an element that holds no text to read, or ruby read already.
      {"<TITLE>雨</TITLE>雨", "[<TITLE>雨</TITLE>]雨"},
      {"<script>var 雨 = 1;</script>", "[<script>var 雨 = 1;</script>]"},
      {"<ruby>雨<rt>あめ</rt></ruby>だ", "[<ruby>雨<rt>あめ</rt></ruby>]だ"},
      // A tag, a comment or such an element the line does not close runs to its end.
      {"雨<a href=\"x", "雨[<a href=\"x]"},
      {"雨<style>p {", "雨[<style>p {]"},
      // A character CP932 cannot hold inside a tag is the tag's.
      {"<img alt=\"😀\">雨", "[<img alt=\"😀\">]雨"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(pieces(c.line), c.expected);
  }
}

TEST(CarryMarkup, ComesOutAsItWasInEveryCharset) {
  Transcoder transcoder(charsets());
  Line line;
  ASSERT_FALSE(transcoder.decode(InCode::kUtf8, "<p title=\"雨😀\">雨</p>", line));
  carry_markup(line, charsets());
  std::string sjis;
  for (const reading::MojiBuf& r : line.view()) output::append_character(r, sjis);
  std::string utf8, cp932;
  unsigned long replaced = 0;
  transcoder.encode(OutCode::kUtf8, sjis, line.carried, utf8, replaced);
  EXPECT_EQ(utf8, "<p title=\"雨😀\">雨</p>");
  EXPECT_EQ(replaced, 0u);
  // In Shift-JIS the markup is written in Shift-JIS, 〓 for what it cannot hold.
  transcoder.encode(OutCode::kSjis, sjis, line.carried, cp932, replaced);
  EXPECT_EQ(cp932, "<p title=\"\x89\x4A\x81\xAC\">\x89\x4A</p>");
  EXPECT_EQ(replaced, 1u);
}

}  // namespace
}  // namespace qor::detail
