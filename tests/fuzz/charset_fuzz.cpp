// Fuzzes qor's charsets: a line in UTF-8, Shift-JIS or EUC-JP decoded into records, the records'
// text encoded into each output charset, and the kana form's straight way into UTF-8 checked
// against the general one (its Shift-JIS text, then encode()), which must give the same bytes.
// Input: one byte for the input charset, then the line; what follows the first NUL gives the
// records readings, a kana a byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "formats/record.h"
#include "lib/charset.h"
#include "output/kana.h"

namespace {

using qor::detail::Charsets;
using qor::detail::InCode;
using qor::detail::Line;
using qor::detail::OutCode;
using qor::detail::Transcoder;

const Charsets& tables() {
  static const std::optional<Charsets> built = Charsets::build();
  if (!built) std::abort();  // glibc without CP932: nothing to fuzz
  return *built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Transcoder transcoder(tables());
  const auto in = static_cast<InCode>(data[0] % 3);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string_view text = rest.substr(0, nul);
  const std::string_view readings =
      nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

  Line line;
  const std::optional<std::size_t> bad = transcoder.decode(in, text, line);
  if (bad) {
    if (*bad > text.size()) std::abort();  // the offset lies within the line
    return 0;
  }
  // The records' text, as the stages would hand it back.
  std::string sjis;
  for (const reading::MojiBuf& r : line.view()) output::append_character(r, sjis);
  unsigned long replaced = 0;
  for (const OutCode out : {OutCode::kUtf8, OutCode::kSjis, OutCode::kEucjp}) {
    std::string encoded;
    transcoder.encode(out, sjis, line.carried, encoded, replaced);
    if (out == OutCode::kUtf8 && !qor::detail::valid_utf8(encoded)) std::abort();
  }

  // The kana form's straight way holds for lines without carried characters.
  if (!line.carried.empty()) return 0;
  // Readings as the tables and the word stage write them: up to four kana (hiragana,
  // katakana and ー) padded with blanks; a zero byte ends one.
  std::size_t at = 0;
  for (reading::MojiBuf& r : line.view()) {
    if (at >= readings.size()) break;
    r.read.fill(' ');
    for (std::size_t k = 0; k < 4 && at < readings.size(); ++k) {
      const auto b = static_cast<unsigned char>(readings[at++]);
      if (b == 0) break;
      const unsigned code = b % 3 == 0 ? 0x829F + b % 83 : b % 3 == 1 ? 0x8340 + b % 63 : 0x815B;
      r.read[2 * k] = static_cast<unsigned char>(code >> 8);
      r.read[2 * k + 1] = static_cast<unsigned char>(code & 0xFF);
    }
  }
  std::string kana;
  for (const reading::MojiBuf& r : line.view()) {
    if (output::has_reading(r)) {
      output::append_hiragana_reading(r, kana);
    } else {
      output::append_character(r, kana);
    }
  }
  std::string general;
  unsigned long general_replaced = 0;
  transcoder.encode(OutCode::kUtf8, kana, {}, general, general_replaced);
  general += '\n';
  std::string straight;
  unsigned long straight_replaced = 0;
  transcoder.kana_utf8(line.view(), straight, straight_replaced);
  if (straight != general || straight_replaced != general_replaced) std::abort();
  return 0;
}
