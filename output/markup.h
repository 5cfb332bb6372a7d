// The markup forms (ruby, html, anki, aozora) and the katakana form.
#pragma once

#include <memory>
#include <string_view>

#include "output/encoder.h"
#include "output/forms.h"

namespace output {

// <ruby>漢字<rp>（</rp><rt>かんじ</rt><rp>）</rp></ruby> for every group, the rest HTML-escaped.
std::unique_ptr<Formatter> make_ruby(Encoder& out, std::string_view line_end, const FormOptions& o);
// The ruby form as a whole UTF-8 page, one paragraph per line.
std::unique_ptr<Formatter> make_html(Encoder& out, std::string_view line_end, const FormOptions& o);
// 漢字[かんじ], a blank before every group that does not start its line (Anki's furigana).
std::unique_ptr<Formatter> make_anki(Encoder& out, std::string_view line_end, const FormOptions& o);
// 漢字《かんじ》, with ｜ before a group whose base Aozora Bunko's rule would take wrongly.
std::unique_ptr<Formatter> make_aozora(Encoder& out, std::string_view line_end, const FormOptions& o);
// The kana form with every hiragana, of readings and text alike, in katakana.
std::unique_ptr<Formatter> make_katakana(Encoder& out, std::string_view line_end, const FormOptions& o);

}  // namespace output
