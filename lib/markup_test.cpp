// Markup carried past the stages: which pieces of a line are markup, and how they come out.
#include "lib/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/test_lines.h"
#include "output/kana.h"

namespace qor::detail {
namespace {

const Charsets& charsets() {
  static const auto built = Charsets::build();
  return *built;
}

// One line after carry_markup(), each piece of markup in [ ].
std::string line_pieces(Transcoder& transcoder, const std::string& utf8, MarkupState& state) {
  Line line;
  EXPECT_FALSE(transcoder.decode(InCode::kUtf8, utf8, line));
  carry_markup(line, charsets(), state);
  return shown_line(transcoder, line, '[', ']');
}

// The same for each line of a text, what one leaves open going on in the next.
std::string pieces(const std::string& utf8) {
  Transcoder transcoder(charsets());
  MarkupState state;
  std::string out;
  std::size_t at = 0;
  for (std::size_t end = 0; end != std::string::npos; at = end + 1) {
    end = utf8.find('\n', at);
    if (at > 0) out += '\n';
    out += line_pieces(transcoder, utf8.substr(at, end == std::string::npos ? end : end - at), state);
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
      // A tag, a comment or such an element the line does not close goes on in the next.
      {"雨<a href=\"x\n雨\">雨", "雨[<a href=\"x]\n[雨\">]雨"},
      {"<style>\np { } /* 雨 */\n</style>雨", "[<style>]\n[p { } /* 雨 */]\n[</style>]雨"},
      {"<title\nid=\"t\">雨</title>雨", "[<title]\n[id=\"t\">雨</title>]雨"},
      {"<!-- 雨\n雨 -->雨<br\n/>雨", "[<!-- 雨]\n[雨 -->]雨[<br]\n[/>]雨"},
      {"雨<br/>\n雨", "雨[<br/>]\n雨"},
      {"<script>x\n\nx</script>", "[<script>x]\n\n[x</script>]"},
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
  MarkupState state;
  carry_markup(line, charsets(), state);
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
