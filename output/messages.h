// Messages and exit statuses of output, the last pipeline stage.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace output {

// Holds the usage text, the exit statuses and the wording of the messages. Fixed texts are
// constants, while those that name a value, path, line or count are built by small functions that
// return a new string and write nothing themselves. Each message starts with the program's name
// and ends in a newline, so a caller can write it as it stands.
inline constexpr std::string_view kUsage =
    "Usage: output [input [output]]\n"
    "Write finished morpheme records as readable text.\n"
    "input and output default to standard input and output (\"con\", any case).\n"
    "QORFMT   text (default): the text, kanji followed by their reading in （）\n"
    "         kana: kanji replaced by their reading in hiragana\n"
    "         katakana: the kana form with all hiragana in katakana\n"
    "         romaji: romaji by words, as QORROMAJI writes it\n"
    "         ruby: HTML <ruby> markup over every group of kanji\n"
    "         html: the ruby form as a whole page, always UTF-8\n"
    "         anki: 漢字[かんじ], Anki's furigana\n"
    "         aozora: 漢字《かんじ》, Aozora Bunko's ruby\n"
    "         tsv: one line per record with a header line\n"
    "         json: JSON Lines, one object per sentence, always UTF-8\n"
    "         words-tsv: one line per word with a header line\n"
    "         words-json: JSON Lines, one object per word, always UTF-8\n"
    "QORROMAJI hepburn (default; long vowels with macrons in UTF-8 and EUC-JP),\n"
    "         hepburn-ou, passport or kunrei\n"
    "QORLEVEL 1-6, 8, 9 or 10: readings only over kanji above that school grade\n"
    "         (text, ruby, html, anki, aozora); needs kangrade.tbl\n"
    "QORCODE  sjis, utf8 or eucjp; by default the terminal's character set when writing\n"
    "         to a terminal, otherwise Shift-JIS. Shift-JIS lines end in CR LF, the\n"
    "         others in LF.\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;

inline constexpr std::string_view kNoMemory = "output: not enough memory\n";

// The list of forms comes from the one table of forms.
inline std::string unknown_format(std::string_view value, std::string_view names) {
  // The view is turned into a string first because operator+ does not join a string and a
  // string_view. The names go in as given, separators included.
  return "output: unknown QORFMT \"" + std::string(value) + "\" (use " + std::string(names) + ")\n";
}
inline std::string unknown_romaji(std::string_view value) {
  // These choices are also spelled out in kUsage, so a new one has to be added in both places.
  return "output: unknown QORROMAJI \"" + std::string(value) +
         "\" (use hepburn, hepburn-ou, passport or kunrei)\n";
}
inline std::string unknown_level(std::string_view value) {
  // The same set as is_level() accepts: 7 is left out.
  return "output: unknown QORLEVEL \"" + std::string(value) + "\" (use 1-6, 8, 9 or 10)\n";
}
// The messages below and kUsage spell this name out themselves, so renaming the table means
// changing them too.
inline constexpr const char* kGradeTable = "kangrade.tbl";
inline std::string no_grade_table() {
  return "output: can't open kangrade.tbl, which QORLEVEL needs\n";
}
inline std::string bad_grade_line(long line) {
  return "output: kangrade.tbl line " + std::to_string(line) + ": not a kanji and its grade\n";
}
inline std::string unknown_code(std::string_view value) {
  return "output: unknown QORCODE \"" + std::string(value) + "\" (use sjis, utf8 or eucjp)\n";
}
// `error` is an errno value; take it right after the failing call, since later calls may change
// it.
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
  // Only a count of 1 drops the "s", so 0 gives "0 characters". The parentheses are needed because
  // + binds tighter than == and ?:.
  return "output: " + std::to_string(count) + " character" + (count == 1 ? "" : "s") +
         " with no form in " + std::string(charset) + " written as a replacement mark\n";
}

}  // namespace output
