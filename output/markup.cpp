// ruby, html, anki, aozora and katakana: the forms people paste readings into.
#include "output/markup.h"

#include <string>

#include "output/groups.h"
#include "output/kana.h"
#include "output/running.h"

namespace output {
namespace {

// Shift-JIS text with the characters HTML gives a meaning escaped. Trail bytes are 0x40 and
// above, so no byte of a double-byte character is taken for one of them.
void append_html(std::string_view sjis, std::string& out) {
  for (const char c : sjis) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
}

void append_character_html(const reading::MojiBuf& r, std::string& out) {
  std::string ch;
  append_character(r, ch);
  append_html(ch, out);
}

// The forms that put readings over groups: a Grouper hands them characters and groups.
template <class Derived>
class GroupForm : public FormBase {
 public:
  explicit GroupForm(const FormOptions& o) : grouper_(o.grades, o.level) {}
  void note(std::span<const reading::MojiBuf> rs) { grouper_.note_words(rs); }
  void put(const reading::MojiBuf& r, std::string& text) {
    text_ = &text;
    grouper_.put(r, self());
  }
  void close_line(std::string& text) {
    text_ = &text;
    grouper_.close(self());
    self().line_done(text);
  }
  void line_done(std::string&) {}

 protected:
  std::string& text() { return *text_; }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  Grouper grouper_;
  std::string* text_ = nullptr;
};

// <ruby>漢字<rp>（</rp><rt>かんじ</rt><rp>）</rp></ruby>; a group without a reading is text.
void append_ruby(const Group& g, std::string& t) {
  if (g.reading.empty()) {
    append_html(g.base, t);
    return;
  }
  t += "<ruby>";
  append_html(g.base, t);
  t += "<rp>\x81\x69</rp><rt>";  // （
  append_html(g.reading, t);
  t += "</rt><rp>\x81\x6A</rp></ruby>";  // ）
}

class RubyForm : public GroupForm<RubyForm> {
 public:
  using GroupForm::GroupForm;
  void plain(const reading::MojiBuf& r) { append_character_html(r, text()); }
  void group(const Group& g) { append_ruby(g, text()); }
};

// The page is UTF-8 whatever charset was asked for: the form is always converted to it.
class HtmlForm : public GroupForm<HtmlForm> {
 public:
  using GroupForm::GroupForm;
  void start(std::string& text, std::string_view line_end) {
    for (const std::string_view line :
         {"<!DOCTYPE html>", "<html lang=\"ja\">", "<head>", "<meta charset=\"utf-8\">",
          "<title>qor</title>", "</head>", "<body>"}) {
      text += line;
      text += line_end;
    }
    line_end_ = line_end;
  }
  void open_line(std::string& text) { text += "<p>"; }
  void plain(const reading::MojiBuf& r) { append_character_html(r, text()); }
  void group(const Group& g) { append_ruby(g, text()); }
  void line_done(std::string& text) { text += "</p>"; }
  void finish(std::string& text) {
    text += "</body>";
    text += line_end_;
    text += "</html>";
    text += line_end_;
  }

 private:
  std::string_view line_end_;
};

class AnkiForm : public GroupForm<AnkiForm> {
 public:
  using GroupForm::GroupForm;
  void open_line(std::string&) { line_start_ = true; }
  void plain(const reading::MojiBuf& r) {
    append_character(r, text());
    line_start_ = false;
  }
  void group(const Group& g) {
    std::string& t = text();
    if (!g.reading.empty()) {
      if (!line_start_) t += ' ';  // Anki's base reaches back to the blank before it
      t += g.base;
      t += '[';
      t += g.reading;
      t += ']';
    } else {
      t += g.base;
    }
    line_start_ = false;
  }

 private:
  bool line_start_ = true;
};

class AozoraForm : public GroupForm<AozoraForm> {
 public:
  using GroupForm::GroupForm;
  void open_line(std::string&) { after_kanji_ = false; }
  void plain(const reading::MojiBuf& r) {
    append_character(r, text());
    // What Aozora's rule may count into a base: kanji, 々, 〆, 〇 and the small ヶ and ヵ.
    const unsigned code = code_of(r);
    after_kanji_ = is_kanji(r) || is_repeat_mark(code) || code == 0x8159 || code == 0x815A ||
                   is_small_ke(code);
  }
  void group(const Group& g) {
    std::string& t = text();
    if (g.reading.empty()) {
      t += g.base;
      after_kanji_ = true;
      return;
    }
    // 《》 covers the run of kanji right before it: a group after other kanji, or one with a
    // character that is not a kanji, says where its base starts.
    if (after_kanji_ || !g.all_kanji) t += "\x81\x62";  // ｜
    t += g.base;
    t += "\x81\x73";  // 《
    t += g.reading;
    t += "\x81\x74";  // 》
    after_kanji_ = false;
  }

 private:
  bool after_kanji_ = false;
};

// Hiragana 0x829F-0x82F1 to the katakana at the same place; ゝ ゞ to ヽ ヾ.
unsigned hiragana_to_katakana(unsigned code) {
  if (code >= 0x829F && code <= 0x82DD) return code - 0x829F + 0x8340;
  if (code >= 0x82DE && code <= 0x82F1) return code - 0x82DE + 0x8380;
  if (code == 0x8154 || code == 0x8155) return code - 2;
  return code;
}

void append_katakana(std::string_view sjis, std::string& out) {
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (is_lead(b) && i + 1 < sjis.size()) {
      const unsigned code = hiragana_to_katakana(b << 8 | static_cast<unsigned char>(sjis[i + 1]));
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
      ++i;
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
}

class KatakanaForm : public FormBase {
 public:
  void put(const reading::MojiBuf& r, std::string& text) {
    piece_.clear();
    if (has_reading(r)) {
      append_hiragana_reading(r, piece_);
    } else {
      append_character(r, piece_);
    }
    append_katakana(piece_, text);
  }
  void close_line(std::string&) {}

 private:
  std::string piece_;
};

}  // namespace

std::unique_ptr<Formatter> make_ruby(Encoder& out, std::string_view line_end, const FormOptions& o) {
  return std::make_unique<Running<RubyForm>>(out, line_end, o.lines, RubyForm(o));
}
std::unique_ptr<Formatter> make_html(Encoder& out, std::string_view line_end, const FormOptions& o) {
  return std::make_unique<Running<HtmlForm>>(out, line_end, o.lines, HtmlForm(o));
}
std::unique_ptr<Formatter> make_anki(Encoder& out, std::string_view line_end, const FormOptions& o) {
  return std::make_unique<Running<AnkiForm>>(out, line_end, o.lines, AnkiForm(o));
}
std::unique_ptr<Formatter> make_aozora(Encoder& out, std::string_view line_end, const FormOptions& o) {
  return std::make_unique<Running<AozoraForm>>(out, line_end, o.lines, AozoraForm(o));
}
std::unique_ptr<Formatter> make_katakana(Encoder& out, std::string_view line_end, const FormOptions& o) {
  return std::make_unique<Running<KatakanaForm>>(out, line_end, o.lines, KatakanaForm());
}

}  // namespace output
