// The library's face: Analyser over the chain and the forms.
#include <cstring>

#include <qor/qor.h>
#include "lib/chain.h"
#include "lib/worker.h"
#include "output/kana.h"

namespace qor {

// Gives a program readings character by character, or formatted text, from one set of loaded
// tables. open() loads the tables and hands them to the Analyser, whose copies share them.
// analyse() and format() build a fresh chain or worker for each call, so calls share no working
// state. Invalid UTF-8 or an unknown form comes back as a failed Result, and whatever was worked
// out before it is dropped.
Analyser::Analyser(std::shared_ptr<const detail::Tables> tables) : tables_(std::move(tables)) {}

Result<Analyser> Analyser::open(const Options& options) {
  detail::TableOptions table_options;
  table_options.directory = options.tables;
  table_options.words = options.words;
  table_options.user_dictionary = options.user_dictionary;
  detail::Loaded loaded = detail::load_tables(table_options);
  if (!loaded.tables) return Result<Analyser>::failure(loaded.error);
  return Analyser(std::move(loaded.tables));
}

namespace {

std::string invalid(std::size_t line, std::size_t offset) {
  return "invalid UTF-8 in line " + std::to_string(line) + " at byte offset " +
         std::to_string(offset);
}

char column(unsigned char b) { return static_cast<char>(b); }

}  // namespace

Result<std::vector<Character>> Analyser::analyse(std::string_view text) const {
  detail::Chain chain(*tables_);
  detail::Transcoder transcoder(*tables_->charsets);
  detail::Line line;
  std::vector<Character> result;
  std::size_t at = 0;
  std::size_t number = 1;
  unsigned long replaced = 0;
  std::string sjis, utf8;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool had_lf = end != std::string_view::npos;
    if (!had_lf) end = text.size();
    std::string_view body = text.substr(at, end - at);
    // Only a '\r' right before the '\n' belongs to the line end; one that closes an unterminated
    // last line stays in the body.
    if (had_lf && !body.empty() && body.back() == '\r') body.remove_suffix(1);
    if (const auto bad = transcoder.decode(detail::InCode::kUtf8, body, line)) {
      // decode() counts from the start of body, so adding at gives the offset in the whole text.
      return Result<std::vector<Character>>::failure(invalid(number, at + *bad));
    }
    chain.analyse(line.view(), !line.carried.empty());
    std::size_t offset = at;
    for (const reading::MojiBuf& r : line.view()) {
      Character c;
      // The append functions add to what the buffer holds, so it is emptied before each of them.
      sjis.clear();
      output::append_character(r, sjis);
      c.text.clear();
      transcoder.encode(detail::OutCode::kUtf8, sjis, line.carried, c.text, replaced);
      sjis.clear();
      output::append_hiragana_reading(r, sjis);
      transcoder.encode(detail::OutCode::kUtf8, sjis, line.carried, c.reading, replaced);
      c.kind = column(r.k_c);
      c.seg = column(r.seg);
      c.pos = column(r.p_o_s);
      c.conj = column(r.conj);
      c.line = number;
      c.offset = offset;
      // Every character comes back as it was given (CP932 holds it, or it is carried), so
      // its bytes in the text are those of its text here.
      c.length = c.text.size();
      offset += c.length;
      result.push_back(std::move(c));
    }
    ++number;
    at = had_lf ? end + 1 : end;
  }
  return result;
}

Result<std::string> Analyser::format(std::string_view text, std::string_view form) const {
  const auto chosen = output::form_from_name(form);
  if (!chosen) return Result<std::string>::failure("no form named " + std::string(form));
  detail::Worker worker(*tables_, {*chosen, detail::OutCode::kUtf8});
  std::string out = worker.head();
  if (const auto bad = worker.lines(text, detail::InCode::kUtf8, 1, {}, out)) {
    return Result<std::string>::failure(invalid(static_cast<std::size_t>(bad->line), bad->offset));
  }
  return out + worker.tail();
}

std::vector<std::string> Analyser::forms() {
  std::vector<std::string> names;
  for (const output::FormName& f : output::form_names()) names.emplace_back(f.name);
  return names;
}

}  // namespace qor
