// One thread's run of lines through the chain and a form.
#include "lib/worker.h"

#include <cstring>

#include "lib/ruby.h"

namespace qor::detail {
namespace {

// Romaji's long vowels (ō, ū), which Shift-JIS cannot hold, reach UTF-8 output as carried
// characters of their line; EUC-JP (JIS X 0208) has no form for them either: "ou" there.
output::FormOptions form_options(const Tables& tables, const Layout& layout) {
  output::FormOptions o;
  o.found_words = tables.word_dictionary.has_value();
  o.lines = output::Lines::kKept;
  o.romaji = layout.romaji;
  o.long_marks = layout.code == OutCode::kUtf8;
  o.level = layout.level;
  o.grades = layout.grades;
  return o;
}

}  // namespace

Worker::Worker(const Tables& tables, const Layout& layout)
    : chain_(tables, output::reads_codes(layout.form)),
      charsets_(*tables.charsets),
      transcoder_(*tables.charsets),
      layout_(layout),
      direct_kana_(layout.form == output::Form::kKana && layout.code == OutCode::kUtf8),
      encoder_(output::Encoder::collect()),
      // Shift-JIS is the DOS side of the suite and keeps its CR LF.
      formatter_(output::make_formatter(layout.form, encoder_,
                                        layout.code == OutCode::kSjis ? "\r\n" : "\n",
                                        form_options(tables, layout))) {
  chain_.keep_words(formatter_->wants_words(), formatter_->wants_lemmas());
  transcoder_.encode(layout_.code, encoder_.text(), {}, head_, replaced_);
  encoder_.text().clear();
  encoder_.set_carrier([this](std::string_view utf8, std::string& text) {
    if (line_.carried.size() >= kCarriedCodes) return false;
    const auto code = carried_code(line_.carried.size());
    text.push_back(static_cast<char>(code[0]));
    text.push_back(static_cast<char>(code[1]));
    line_.carried.emplace_back(utf8);
    return true;
  });
}

std::string Worker::tail() {
  formatter_->finish();
  std::string out;
  transcoder_.encode(layout_.code, encoder_.text(), {}, out, replaced_);
  encoder_.text().clear();
  return out;
}

std::optional<std::size_t> Worker::line(std::string_view text, InCode code, long number,
                                        std::string_view label, std::string& out) {
  if (const auto bad = analyse_line(text, code, number, label)) return bad;
  flush(out);
  return std::nullopt;
}

std::optional<std::size_t> Worker::analyse_line(std::string_view text, InCode code, long number,
                                                std::string_view label, std::string* direct) {
  if (const auto bad = transcoder_.decode(code, text, line_)) return bad;
  if (layout_.markup) carry_markup(line_, charsets_, markup_);
  given_.clear();
  if (layout_.ruby) {
    carry_annotations(line_, charsets_);
    given_ = take_ruby(line_);
    ruby_.apply(line_.view(), given_);
  }
  if (direct != nullptr && direct_kana_ && line_.carried.empty()) {
    // The kana form carries no label; the form's text of the lines before goes first.
    chain_.analyse(line_.view(), false, given_);
    if (!encoder_.text().empty()) flush(*direct);
    transcoder_.kana_utf8(line_.view(), *direct, replaced_);
    return std::nullopt;
  }
  if (!label.empty()) transcoder_.decode_label(label, line_);
  chain_.analyse(line_.view(), !line_.carried.empty(), given_);
  formatter_->begin_line(number, line_.label);
  if (!chain_.found_words().empty()) formatter_->words(chain_.found_words());
  formatter_->records(line_.view());
  formatter_->end_line();
  return std::nullopt;
}

void Worker::flush(std::string& out) {
  transcoder_.encode(layout_.code, encoder_.text(), line_.carried, out, replaced_);
  encoder_.text().clear();
}

std::optional<BadByte> Worker::lines(std::string_view text, InCode code, long first_line,
                                     std::string_view label, std::string& out) {
  // The text of lines without carried characters is converted many lines at a time; a line
  // with some is converted on its own, with its own.
  constexpr std::size_t kPiece = 1 << 13;  // below the encoder's own piece, which would flush
  long number = first_line;
  std::size_t at = 0;
  while (at < text.size()) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data())
                               : text.size();
    std::string_view body = text.substr(at, end - at);
    if (lf && !body.empty() && body.back() == '\r') body.remove_suffix(1);
    const std::size_t before = encoder_.text().size();
    if (const auto bad = analyse_line(body, code, number, label, &out)) {
      line_.carried.clear();
      flush(out);
      return BadByte{number, at + *bad};
    }
    if (!line_.carried.empty()) {
      // The lines before go first, converted without this line's characters.
      std::string own = encoder_.text().substr(before);
      encoder_.text().resize(before);
      std::vector<std::string> carried;
      carried.swap(line_.carried);
      flush(out);
      carried.swap(line_.carried);
      encoder_.text() = std::move(own);
      flush(out);
      line_.carried.clear();
    } else if (encoder_.text().size() >= kPiece) {
      flush(out);
    }
    ++number;
    at = lf ? end + 1 : end;
  }
  line_.carried.clear();
  flush(out);
  return std::nullopt;
}

}  // namespace qor::detail
