// Fuzzes the EDICT line parser, on the bytes as a Shift-JIS line and after the EUC-JP
// conversion the builders apply first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dict/edict.h"
#include "dict/euc.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool tag_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

void parse(std::string_view line) {
  const std::optional<dict::EdictLine> e = dict::parse_edict_line(line);
  const std::size_t slash = line.find(" /");
  check(e.has_value() == (slash != std::string_view::npos));
  if (!e) return;
  // the glosses are the line's own bytes from " /" on
  check(e->glosses.data() == line.data() + slash && e->glosses.size() == line.size() - slash);
  check(e->common == (e->glosses.find("/(P)/") != std::string_view::npos));
  check(e->has_reading || e->reading.empty());
  for (const dict::EdictSense& s : e->senses) {
    for (const std::string& t : s.tags) {
      check(!t.empty() && std::all_of(t.begin(), t.end(), tag_char));
      check(e->has(t));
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
  if (const auto sjis = conv->convert(bytes, lost); sjis && !lost) parse(*sjis);
  return 0;
}
