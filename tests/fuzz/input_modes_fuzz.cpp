// Fuzzes qor's ways of reading marked-up text over the suite's own tables: any bytes as UTF-8
// lines, with and without the word stage, through the worker with Aozora ruby taken, markup
// carried or both (the first byte chooses), in the kana, tsv, ruby and romaji forms (romaji
// goes by the word stage's words), into UTF-8 and Shift-JIS. Every line must give its line of the result, and UTF-8 must stay valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "lib/chain.h"
#include "lib/worker.h"

namespace {

using qor::detail::Layout;
using qor::detail::Tables;

// The tables the build made; with none there is nothing to fuzz.
const Tables& tables(bool words) {
  static const auto load = [](bool w) {
    qor::detail::TableOptions options;
    options.directory = QOR_DATA_DIR;
    options.words = w;
    auto loaded = qor::detail::load_tables(options);
    if (!loaded.tables) std::abort();
    return loaded.tables;
  };
  static const std::shared_ptr<const Tables> with = load(true), without = load(false);
  return words ? *with : *without;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool words = (data[0] & 1) != 0;
  const bool ruby = (data[0] & 2) == 0, markup = (data[0] & 4) != 0;
  const auto code = (data[0] & 8) != 0 ? qor::detail::OutCode::kSjis : qor::detail::OutCode::kUtf8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!qor::detail::valid_utf8(text)) return 0;
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  if (!text.empty() && text.back() != '\n') ++lines;
  for (const output::Form form : {output::Form::kKana, output::Form::kTsv, output::Form::kRuby,
                                  output::Form::kRomaji}) {
    Layout layout;
    layout.form = form;
    layout.code = code;
    layout.ruby = ruby;
    layout.markup = markup;
    qor::detail::Worker worker(tables(words), layout);
    std::string out = worker.head();
    if (worker.lines(text, qor::detail::InCode::kUtf8, 1, {}, out)) std::abort();  // valid UTF-8
    out += worker.tail();
    if (code == qor::detail::OutCode::kUtf8 && !qor::detail::valid_utf8(out)) std::abort();
    // The running-text forms give a line for each line of the text.
    if (form != output::Form::kTsv) {
      std::size_t got = 0;
      for (const char c : out) got += c == '\n' ? 1 : 0;
      if (got != lines) std::abort();
    }
  }
  return 0;
}
