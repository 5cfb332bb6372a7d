// Messages and exit statuses of qor, the front door.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace front {

// The help text in usage() spells out 0, 1 and 2 as plain digits, so a value changed here has to
// be changed there as well.
inline constexpr int kExitOk = 0;
// main() returns this same 1 as a literal when memory runs out.
inline constexpr int kExitFatal = 1;
// Given by complaint() in options.cpp for a wrong argument and for a wrong value in the
// environment alike.
inline constexpr int kExitUsage = 2;

// The form names come from output's table, so the text is put together at run time.
inline std::string usage(std::string_view forms) {
  // The form names, wrapped under the option's text.
  std::string wrapped;
  // Tracks how far the current line is filled. The first line starts well to the right because the
  // names follow the option's own text.
  std::size_t column = 43;
  // Splits at spaces only, so each name keeps the comma form_list() puts after it: "a, b" gives
  // "a," and "b". An empty list skips the loop and leaves wrapped empty.
  for (std::size_t at = 0; at < forms.size();) {
    std::size_t end = forms.find(' ', at);
    // The last name has no space after it and runs to the end of the list.
    if (end == std::string_view::npos) end = forms.size();
    const std::string_view word = forms.substr(at, end - at);
    // The limit works out at 80 columns, and the extra 1 is the space that would go before the
    // word. At column 70 a word of 9 still fits (80), while one of 10 starts a new line.
    if (column + word.size() + 1 > 89 - 9) {
      // The newline is followed by 25 spaces, the indent of the descriptions in the help text. The
      // column below must equal that count, or later lines wrap at the wrong width.
      wrapped += "\n                         ";
      column = 25;
    } else if (!wrapped.empty()) {
      // No space goes before the very first name, since the text ahead of it already ends in one.
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
    // Steps over the space. After the last name this is one past the end, which ends the loop.
    at = end + 1;
  }
  // Adjacent literals merge before any + is applied, so only the pieces around wrapped are joined
  // at run time.
  return "Usage: qor [OPTIONS] [FILE...]\n"
         "Readings, words and part-of-speech codes of Japanese text, each input line giving\n"
         "one line of the result. With no FILE, or when FILE is -, read standard input.\n"
         "\n"
         "  -f, --form=FORM        the result's form: " + wrapped + "\n"
         "                         (default text)\n"
         "  -i, --input-code=CODE  auto (default), utf8, sjis or eucjp; auto takes UTF-8 when\n"
         "                         the first line with a byte above 0x7F is UTF-8, else\n"
         "                         Shift-JIS, for each file on its own\n"
         "  -o, --output-code=CODE utf8, sjis or eucjp (default: the terminal's charset on a\n"
         "                         terminal, else utf8); Shift-JIS lines end in CR LF\n"
         "  -j, --jobs=N           threads for files (default: one fewer than the cores); the\n"
         "                         result is the same for any N\n"
         "  -r, --romaji=STYLE     romaji as hepburn (default), hepburn-ou, passport or kunrei\n"
         "  -l, --level=N          furigana only for kanji above school grade N (1-6; 8 the\n"
         "                         other jouyou kanji, 9 and 10 the name kanji), from\n"
         "                         kangrade.tbl\n"
         "      --no-words         no word stage: the chain of the record stages alone\n"
         "      --aozora           the text is Aozora Bunko's: its ruby (漢字《かんじ》,\n"
         "                         ｜文字列《もじれつ》) reads the text it covers and is\n"
         "                         taken out of the text\n"
         "      --markup           the text is HTML or XML (an e-book's XHTML): its tags,\n"
         "                         comments and character references pass as they are and\n"
         "                         only the text between is read (on one thread)\n"
         "  -u, --user-dictionary=FILE  words of your own: a CSV file of\n"
         "                         surface,reading[,tag] lines, taken wherever they match\n"
         "      --help             show this text and exit\n"
         "      --version          show the version and exit\n"
         "\n"
         "Environment:\n"
         "  QORFMT    the default of -f\n"
         "  QORCODE   the default of -o\n"
         "  QORROMAJI the default of -r\n"
         "  QORLEVEL  the default of -l\n"
         "  QORUSERDIC the default of -u\n"
         "  TBL       the directory searched first for kan.tbl, kan.idx, postbl1.tbl,\n"
         "            postbl2.tbl, kangrade.tbl and word.dic (then the current directory, then the\n"
         "            suite's data)\n"
         "\n"
         "Characters Shift-JIS cannot hold pass through to UTF-8 output unchanged; in\n"
         "Shift-JIS or EUC-JP output each becomes a geta mark, and their count is reported.\n"
         "Exit status: 0 when all went well, 1 when a file could not be read or held bytes\n"
         "invalid in its charset, 2 for a wrong option.\n";
}

// Takes the reason without a newline and ends the line itself, so kTryHelp can be appended
// directly.
inline std::string bad_option(std::string_view why) { return "qor: " + std::string(why) + "\n"; }
inline constexpr std::string_view kTryHelp =
    "Usage: qor [OPTIONS] [FILE...]\n"
    "Try 'qor --help' for more information.\n";

// The error is an errno value taken as an argument, so the caller must save it before another call
// overwrites errno.
inline std::string cant_open(std::string_view name, int error) {
  return "qor: " + std::string(name) + ": " + std::strerror(error) + "\n";
}
// Unlike cant_open(), carries no system reason.
inline std::string cant_read(std::string_view name) {
  return "qor: " + std::string(name) + ": read error\n";
}
inline std::string invalid_bytes(std::string_view name, std::string_view code, long line,
                                 long long offset) {
  return "qor: " + std::string(name) + ": line " + std::to_string(line) + ": invalid " +
         std::string(code) + " at byte offset " + std::to_string(offset) + "\n";
}
// Adds no file name of its own, so the reason has to say which file it concerns.
inline std::string cant_load(std::string_view why) { return "qor: " + std::string(why) + "\n"; }
inline constexpr std::string_view kCantWrite = "qor: write error on standard output\n";
// Only a count of 1 drops the plural: "1 character with no form in sjis", but "2 characters". A
// count of 0 would still make a sentence, so whether to report at all is the caller's decision.
inline std::string replaced(unsigned long count, std::string_view code) {
  return "qor: " + std::to_string(count) + " character" + (count == 1 ? "" : "s") +
         " with no form in " + std::string(code) + " written as a geta mark\n";
}

}  // namespace front
