// Messages and exit statuses of wordseg.
#pragma once

#include <string>
#include <string_view>

namespace words {

// Holds the fixed texts as views of string literals and builds the messages that quote a path or
// an argument as new strings, each text ending in its own newline. The hex escapes spell 。 and 、
// as UTF-8 bytes, whatever encoding the source is read in.
inline constexpr std::string_view kUsage =
    "Usage: wordseg [--stats] [-j N] [input [output]]\n"
    "Find the words of morpheme records (as vemlit writes them): mark the last record of\n"
    "every word with \"1\" in the seg column and share each dictionary word's reading out\n"
    "over its kanji. Sentences end as super reads them (after \"\xE3\x80\x82\" or \"\xE3\x80\x81\" or\n"
    "256 records). input and output default to standard input and output (\"con\").\n"
    "\n"
    "  --stats  after the run, count records, words, numbers and long shares on stderr\n"
    "  -j N     find the words of N pieces of the input at once (default, at most 16: one\n"
    "           fewer than the cores for a file, half the cores for a pipe); the output is\n"
    "           the same for every N\n"
    "\n"
    "The word dictionary word.dic is read from the directory TBL names, else from the\n"
    "current directory, else from the suite's data directory. QORUSERDIC names a user\n"
    "dictionary (CSV of surface,reading[,tag]) whose words are taken wherever they match.\n";

inline constexpr int kExitOk = 0;
// Also what main returns when memory runs out.
inline constexpr int kExitFatal = 1;

// A view of a literal, so main can write it after std::bad_alloc without building a string.
inline constexpr std::string_view kNoMemory = "wordseg: out of memory\n";
inline constexpr std::string_view kCantOpenDictionary =
    "wordseg: can't open word.dic (looked in TBL, the current directory and the data "
    "directory), or it is not a word dictionary\n";
inline constexpr std::string_view kWriteError = "wordseg: write error\n";

// The view is copied into a std::string because a literal and a view don't join with +; the copy
// can itself throw std::bad_alloc.
inline std::string cant_open(std::string_view path) {
  return "wordseg: can't open " + std::string(path) + "\n";
}
inline std::string output_is_input(std::string_view path) {
  return "wordseg: can't write " + std::string(path) + ": it is the input file\n";
}
// Takes the argument as text, so one that is no number can be quoted as typed: "abc" ends the line
// with "not abc".
inline std::string bad_jobs(std::string_view n) {
  return "wordseg: -j wants a number of threads from 1 to 256, not " + std::string(n) + "\n";
}
inline std::string cant_read(std::string_view path) {
  return "wordseg: can't read " + std::string(path) + "\n";
}

}  // namespace words
