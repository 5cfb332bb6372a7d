// EUC-JP lines, as the EDRDG dictionaries are written, to Shift-JIS.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace dict {

class Converter {
 public:
  // None when iconv cannot convert EUC-JP to Shift-JIS here.
  static std::optional<Converter> create();
  Converter(Converter&& other) noexcept;
  Converter& operator=(Converter&&) = delete;
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter();

  // None when the line is not EUC-JP text (a byte no EUC-JP character has, C1 control codes
  // included); `lost` is set when it is but Shift-JIS lacks one of its characters (EDICT has
  // a few of JIS X 0212).
  std::optional<std::string> convert(std::string_view line, bool& lost);
  // The same for a line of EDICT's form ("words [reading] /glosses/"), of which only the
  // headword must be whole: characters of JIS X 0212 in its glosses (the macrons of
  // romanised names, Tarō) are left out, so that the entry is kept. `lost` is set when the
  // headword itself has a character Shift-JIS lacks.
  std::optional<std::string> convert_entry(std::string_view line, bool& lost);

 private:
  Converter(iconv_t check, iconv_t to_sjis) : check_(check), to_sjis_(to_sjis) {}
  iconv_t check_;
  iconv_t to_sjis_;
};

}  // namespace dict
