// Fuzzes the KANJIDIC line parser, on the bytes as a Shift-JIS line and after the EUC-JP
// conversion the builders apply first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dict/euc.h"
#include "dict/kanjidic.h"

namespace {

// Parses each input without a line feed as it stands, then again after conversion, and traps as
// soon as a result breaks one of the parser's promises, which the fuzzer sees as a crash.
void check(bool ok) {
  if (!ok) __builtin_trap();
}

void parse(std::string_view line) {
  dict::KanjiData d;
  const dict::KanjidicLine kind = dict::parse_kanjidic_line(line, d);
  check((kind == dict::KanjidicLine::kSkip) == (line.empty() || line[0] == '#'));
  // Only an entry promises anything about the contents of `d`; the kind itself is checked above
  // for every line.
  if (kind != dict::KanjidicLine::kEntry) return;
  check(d.info.code >= 0x100 && d.info.jis >= 0 && d.info.jis <= 0xFFFF);
  check(d.info.freq >= 0 && d.info.grade >= 0);
  for (const auto* list : {&d.info.on, &d.info.kun, &d.extra, &d.nanori}) {
    for (const dict::Reading& r : *list) {
      check(!r.kana.empty() && r.kana.size() <= dict::kReadingKana);
      for (std::uint16_t c : r.kana) check(dict::is_kana(c));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\n') != std::string_view::npos) return 0;  // one line
  parse(bytes);
  std::optional<dict::Converter> conv = dict::Converter::create();
  check(conv.has_value());
  bool lost = false;
  // When `lost` is set, the buffer was not trimmed to the bytes written, so only a complete
  // conversion is parsed.
  if (const auto sjis = conv->convert(bytes, lost); sjis && !lost) parse(*sjis);
  return 0;
}
