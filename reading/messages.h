// Messages and exit statuses of vemlit and mkkanidx.
#pragma once

#include <string>
#include <string_view>

namespace reading {

// Holds the exit statuses and the wording of the two programs' messages: constants where the text
// is fixed, small functions where a file name goes in. Nothing here writes anything, so the caller
// picks the stream and the moment. Line ends are part of the texts and differ between them, so a
// caller has to know which ones already carry one.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;

// The adjacent literals join into one string, so every line needs its own \n.
inline constexpr std::string_view kVemlitUsage =
    "Usage: vemlit [input [output]]\n"
    "Write one morpheme record line per character of a Shift-JIS text, with kanji readings\n"
    "chosen from kan.tbl and kan.idx.\n"
    "input and output default to \"con\" (standard input and output).\n"
    "kan.tbl and kan.idx are looked for in the directory TBL names, then in the current\n"
    "directory, then among the suite's shipped tables.\n";

// None of these ends with a line end unless it shows one.
inline constexpr std::string_view kCantOpenTable = "Vemlit:Can't open kan.tbl";
inline constexpr std::string_view kCantReadTable = "Vemlit:Can't read kan.tbl";
inline constexpr std::string_view kCantOpenIndex = "Vemlit: Can't open \"kan.idx\"";
inline constexpr std::string_view kCantReadIndex = "Vemlit: Can't read \"kan.idx\"";
inline constexpr std::string_view kNoMemory = "Vemlit:No enough memory";
inline constexpr std::string_view kDiskFull = "Vemlit:Disk full !!\n";
inline constexpr std::string_view kTerminated = "Vemlit:Terminated by user";
inline constexpr std::string_view kEndOfRun = "\n";
inline constexpr std::string_view kCloseFailed = "Vemlit:error file close\n";

// The result is a new string; a string_view of it must not outlive the statement unless the string
// itself is kept.
inline std::string cant_open(const std::string& name) { return "Vemlit:Can't open " + name; }
inline std::string cant_read(const std::string& name) { return "Vemlit:Can't read " + name; }
inline std::string output_is_input(const std::string& name) {
  return "Vemlit:Can't write " + name + ": it is the input file";
}

inline constexpr std::string_view kMkkanidxUsage =
    "Usage: mkkanidx [kan.tbl [kan.idx]]\n"
    "Write the index kan.idx that matches the kanji dictionary kan.tbl.\n"
    "kan.tbl and kan.idx default to those names in the current directory.\n";

// Unlike the vemlit functions above, the mkkanidx ones end their text with a line end.
inline std::string mkkanidx_cant_open(const std::string& name) {
  return "mkkanidx: can't open " + name + "\n";
}
inline std::string mkkanidx_cant_read(const std::string& name) {
  return "mkkanidx: can't read " + name + "\n";
}
// The reason lands mid-sentence, so it should be a phrase without a full stop or line end:
// "kan.tbl" and "too long" give "mkkanidx: kan.tbl: too long; nothing written".
inline std::string mkkanidx_refused(const std::string& name, const std::string& why) {
  return "mkkanidx: " + name + ": " + why + "; nothing written\n";
}
inline std::string mkkanidx_cant_write(const std::string& name) {
  return "mkkanidx: can't write " + name + "\n";
}

}  // namespace reading
