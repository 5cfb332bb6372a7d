// Converter: glibc iconv, checked through UTF-8 so that a line Shift-JIS cannot hold all of is
// told from a line that is not EUC-JP at all.
#include "dict/euc.h"

#include <utility>

namespace dict {

namespace {

const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);

bool run(iconv_t cd, std::string_view in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.assign(in.size() * 2 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return false;
  out.resize(out.size() - dst_left);
  return true;
}

// glibc's EUC-JP passes the single bytes 0x80-0x9F through as C1 control codes; no text of a
// dictionary has them, and a stray Shift-JIS or binary byte is one.
bool has_c1(const std::string& utf8) {
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
    if (static_cast<unsigned char>(utf8[i]) == 0xC2 &&
        static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
      return true;
  }
  return false;
}

}  // namespace

std::optional<Converter> Converter::create() {
  const iconv_t check = iconv_open("UTF-8", "EUC-JP");
  const iconv_t to_sjis = iconv_open("SHIFT_JIS", "EUC-JP");
  if (check == kFailed || to_sjis == kFailed) {
    if (check != kFailed) iconv_close(check);
    if (to_sjis != kFailed) iconv_close(to_sjis);
    return std::nullopt;
  }
  return Converter(check, to_sjis);
}

Converter::Converter(Converter&& other) noexcept
    : check_(std::exchange(other.check_, kFailed)),
      to_sjis_(std::exchange(other.to_sjis_, kFailed)) {}

Converter::~Converter() {
  if (check_ != kFailed) iconv_close(check_);
  if (to_sjis_ != kFailed) iconv_close(to_sjis_);
}

std::optional<std::string> Converter::convert(std::string_view line, bool& lost) {
  lost = false;
  std::string out;
  if (!run(check_, line, out) || has_c1(out)) return std::nullopt;
  if (!run(to_sjis_, line, out)) lost = true;
  return out;
}

std::optional<std::string> Converter::convert_entry(std::string_view line, bool& lost) {
  std::optional<std::string> out = convert(line, lost);
  if (!out || !lost) return out;
  // Bytes below 0x80 are ASCII in EUC-JP, so " /" is found in the raw line as it is.
  const std::size_t glosses = line.find(" /");
  if (glosses == std::string_view::npos) return out;
  std::string kept(line.substr(0, glosses));
  for (std::size_t i = glosses; i < line.size(); ++i) {
    // JIS X 0212: SS3 (0x8F) and two bytes, which the check above found whole.
    if (static_cast<unsigned char>(line[i]) == 0x8F && i + 2 < line.size()) {
      i += 2;
      continue;
    }
    kept.push_back(line[i]);
  }
  return convert(kept, lost);
}

}  // namespace dict
