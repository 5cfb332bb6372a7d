// Messages and exit statuses of output, the last pipeline stage.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace output {

inline constexpr std::string_view kUsage =
    "Usage: output [input [output]]\n"
    "Write finished morpheme records as readable text.\n"
    "input and output default to standard input and output (\"con\", any case).\n"
    "QORFMT   text (default): the text, kanji followed by their reading in （）\n"
    "         kana: kanji replaced by their reading in hiragana\n"
    "         romaji: the kana form in Hepburn romaji\n"
    "         tsv: one line per record with a header line\n"
    "         json: JSON Lines, one object per sentence, always UTF-8\n"
    "QORCODE  sjis, utf8 or eucjp; by default the terminal's character set when writing\n"
    "         to a terminal, otherwise Shift-JIS. Shift-JIS lines end in CR LF, the\n"
    "         others in LF.\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;

inline constexpr std::string_view kNoMemory = "output: not enough memory\n";

inline std::string unknown_format(std::string_view value) {
  return "output: unknown QORFMT \"" + std::string(value) +
         "\" (use text, kana, romaji, tsv or json)\n";
}
inline std::string unknown_code(std::string_view value) {
  return "output: unknown QORCODE \"" + std::string(value) + "\" (use sjis, utf8 or eucjp)\n";
}
inline std::string cant_open(std::string_view path, int error) {
  return "output: can't open " + std::string(path) + ": " + std::strerror(error) + "\n";
}
inline std::string output_is_input(std::string_view path) {
  return "output: can't write " + std::string(path) + ": it is the input file\n";
}
inline std::string cant_read(std::string_view path) {
  return "output: read error on " + std::string(path) + "\n";
}
inline std::string cant_write(std::string_view path) {
  return "output: write error on " + std::string(path) + "\n";
}
inline std::string cant_convert(std::string_view charset) {
  return "output: no conversion from Shift-JIS to " + std::string(charset) + "\n";
}
inline std::string replaced(unsigned long count, std::string_view charset) {
  return "output: " + std::to_string(count) + " character" + (count == 1 ? "" : "s") +
         " with no form in " + std::string(charset) + " written as a replacement mark\n";
}

}  // namespace output
