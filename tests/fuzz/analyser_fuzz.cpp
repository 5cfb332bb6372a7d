// Fuzzes the library over the suite's own tables: any bytes as text (every line analysed with
// and without the word stage, Aozora ruby and markup read or not) and in every form. The characters and
// the words must cover the text's bytes in order, and every form must come out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "qor/qor.h"

namespace {

// The tables the build made; with none (a build without its data) there is nothing to fuzz.
// The analyser of each way of reading (bit 0 the word stage, 1 Aozora ruby, 2 markup), opened
// when first asked for.
const qor::Analyser& analyser(unsigned way) {
  static std::array<std::optional<qor::Analyser>, 8> opened;
  auto& a = opened[way & 7u];
  if (!a) {
    qor::Options options;
    options.tables = QOR_DATA_DIR;
    options.words = (way & 1u) != 0;
    options.aozora = (way & 2u) != 0;
    options.markup = (way & 4u) != 0;
    auto made = qor::Analyser::open(options);
    if (!made) std::abort();
    a.emplace(std::move(*made));
  }
  return *a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool aozora = (data[0] & 2) != 0;  // Aozora ruby taken out of the text
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const qor::Analyser& a = analyser(data[0]);
  const auto characters = a.analyse(text);
  if (characters) {
    // In order, within the text, none overlapping the one before.
    std::size_t end = 0;
    for (const qor::Character& c : *characters) {
      if (c.offset < end || c.length == 0 || c.offset + c.length > text.size()) std::abort();
      if (text.substr(c.offset, c.length) != c.text) std::abort();
      end = c.offset + c.length;
    }
  }
  // The words cover the same bytes as the characters, each the characters of its span (a
  // word spans a ruby inside it, which is none of its characters).
  const auto found = a.words(text);
  if (static_cast<bool>(found) != static_cast<bool>(characters)) std::abort();
  if (found) {
    std::size_t covered = 0, end = 0;
    for (const qor::Word& w : *found) {
      if (w.offset < end || w.length == 0 || w.offset + w.length > text.size()) std::abort();
      if (aozora) {
        end = w.offset + w.length;
        continue;
      }
      if (text.substr(w.offset, w.length) != w.text) std::abort();
      end = w.offset + w.length;
      covered += w.length;
    }
    std::size_t characters_bytes = 0;
    for (const qor::Character& c : *characters) characters_bytes += c.length;
    if (!aozora && covered != characters_bytes) std::abort();
  }
  const auto forms = qor::Analyser::forms();
  const std::string& form = forms[(size > 1 ? data[1] : 0) % forms.size()];
  const auto formatted = a.format(text, form);
  // Text the analysis takes, every form takes too.
  if (characters && !formatted) std::abort();
  return 0;
}
