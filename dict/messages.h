// mkkandic's messages, usage and summary.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace dict {

// Holds the program's fixed texts and builds its error messages as strings, which the caller then
// writes out. The messages with variable parts go through format, a typed wrapper around snprintf.
inline constexpr std::string_view kUsage =
    "usage: mkkandic [-k KANJIDIC] [-e EDICT] [-o DIR]\n"
    "Builds the kanji dictionary DIR/kan.tbl and its index DIR/kan.idx from KANJIDIC and\n"
    "EDICT (EUC-JP), as the Debian packages kanjidic and edict install them.\n"
    "  -k KANJIDIC  default /usr/share/edict/kanjidic\n"
    "  -e EDICT     default /usr/share/edict/edict\n"
    "  -o DIR       where kan.tbl and kan.idx are written (default: the current directory)\n";

// kUsage spells out this path and the next one as text, so a change here must be made there too.
inline constexpr const char* kDefaultKanjidic = "/usr/share/edict/kanjidic";
inline constexpr const char* kDefaultEdict = "/usr/share/edict/edict";

// Measures first, then writes: n leaves out the closing NUL, hence size() + 1 in the second call.
// The arguments must suit fmt as for printf, so strings go in as c_str().
template <typename... Args>
std::string format(const char* fmt, Args... args) {
  const int n = std::snprintf(nullptr, 0, fmt, args...);
  std::string s(static_cast<std::size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, fmt, args...);
  return s;
}

inline std::string bad_option(std::string_view arg) {
  // A string_view need not end in NUL, so its length is passed along with %.*s.
  return format("mkkandic: unknown option or missing value: %.*s\n%s", static_cast<int>(arg.size()),
                arg.data(), "Try 'mkkandic --help'.\n");
}
inline std::string cant_open(const std::string& path) {
  return format("mkkandic: can't open %s\n", path.c_str());
}
inline std::string cant_read(const std::string& path) {
  return format("mkkandic: can't read %s\n", path.c_str());
}
inline std::string cant_write(const std::string& path) {
  return format("mkkandic: can't write %s\n", path.c_str());
}
// what brings its own article: "an EDICT" gives "not an EDICT line".
inline std::string malformed(const std::string& path, long line, const char* what) {
  return format("mkkandic: %s:%ld: not %s line\n", path.c_str(), line, what);
}
inline std::string no_kanji(const std::string& path) {
  return format("mkkandic: %s: no kanji with a reading (is it KANJIDIC?)\n", path.c_str());
}
inline std::string no_iconv() { return "mkkandic: iconv cannot convert EUC-JP to SHIFT_JIS\n"; }
inline std::string index_failed(const std::string& path, const std::string& why) {
  return format("mkkandic: %s: %s\n", path.c_str(), why.c_str());
}

}  // namespace dict
