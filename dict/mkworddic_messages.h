// mkworddic's messages, usage and summary.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dict/messages.h"

namespace dict::worddic {

// Holds the command's wording in one place: the help text, the default paths of three sources, and
// functions that turn paths, counts and a rejected argument into finished text. Each function
// returns its string, newline included, so showing it and choosing an exit status are left to the
// caller. main() hands the help text to platform::standard_option before run() starts.
inline constexpr std::string_view kUsage =
    "usage: mkworddic [-e EDICT] [-c COMPDIC] [-n ENAMDICT] [-s SKKDIC] [-k KANJIDIC]\n"
    "                 [-t SEGMENT_TBL] [-o DIR]\n"
    "Builds the word dictionary DIR/word.dic from EDICT and KANJIDIC (EUC-JP), with the words\n"
    "of compdic, the names of enamdict, the candidate order of skkdic and the words of\n"
    "segment.tbl, as the Debian packages edict, kanjidic, enamdict and skkdic install them.\n"
    "  -e EDICT        default /usr/share/edict/edict\n"
    "  -c COMPDIC      default /usr/share/edict/compdic (skipped when missing)\n"
    "  -n ENAMDICT     default /usr/share/edict/enamdict (skipped when missing)\n"
    "  -s SKKDIC       default /usr/share/skk/SKK-JISYO.L (skipped when missing)\n"
    "  -k KANJIDIC     default /usr/share/edict/kanjidic\n"
    "  -t SEGMENT_TBL  default segment.tbl in the current directory, else the data directory\n"
    "  -o DIR          where word.dic is written (default: the current directory)\n"
    "An empty COMPDIC, ENAMDICT or SKKDIC (or -c=, -n=, -s=) leaves that source out.\n";

// These three paths are also written out in kUsage, so a changed default has to be changed in both
// places.
inline constexpr const char* kDefaultCompdic = "/usr/share/edict/compdic";
inline constexpr const char* kDefaultEnamdict = "/usr/share/edict/enamdict";
inline constexpr const char* kDefaultSkkdic = "/usr/share/skk/SKK-JISYO.L";

inline std::string bad_option(std::string_view arg) {
  // A string_view need not end in a null, so the length goes in as the precision of %.*s, which
  // must be an int, hence the cast.
  return format("mkworddic: unknown option or missing value: %.*s\n%s",
                static_cast<int>(arg.size()), arg.data(), "Try 'mkworddic --help'.\n");
}
inline std::string cant_open(const std::string& path) {
  return format("mkworddic: can't open %s\n", path.c_str());
}
inline std::string cant_read(const std::string& path) {
  return format("mkworddic: can't read %s\n", path.c_str());
}
inline std::string cant_write(const std::string& path) {
  return format("mkworddic: can't write %s\n", path.c_str());
}
// `what` brings its own article, since the format has only "not" before it: "edict", 12 and "an
// EDICT" give "mkworddic: edict:12: not an EDICT line".
inline std::string malformed(const std::string& path, long line, const char* what) {
  return format("mkworddic: %s:%ld: not %s line\n", path.c_str(), line, what);
}
inline std::string skipped_source(const std::string& path) {
  return format("mkworddic: %s is missing; its words are left out\n", path.c_str());
}
inline std::string no_kanji(const std::string& path) {
  return format("mkworddic: %s: no kanji with a reading (is it KANJIDIC?)\n", path.c_str());
}
inline std::string no_iconv() { return "mkworddic: iconv cannot convert EUC-JP to SHIFT_JIS\n"; }
inline std::string summary(std::size_t surfaces, std::size_t entries, std::size_t forms,
                           std::size_t names, std::size_t kana_text, std::size_t skipped) {
  // The counts are matched to the text by position alone. All six are std::size_t, so two swapped
  // arguments would still compile and print under the wrong labels.
  return format(
      "mkworddic: %zu surfaces, %zu entries (inflected forms: %zu, names: %zu, spellings for "
      "text in kana: %zu); %zu skipped\n",
      surfaces, entries, forms, names, kana_text, skipped);
}
inline std::string sources_summary(std::size_t kanji, std::size_t table_words, std::size_t ranked,
                                   std::size_t yielded, std::size_t split,
                                   std::size_t shorter) {
  // The argument order has to follow the sentence here too; a new count needs its %zu and its
  // argument at the same position.
  return format(
      "mkworddic: %zu kanji; %zu words of segment.tbl; %zu entries ranked by skkdic; %zu rare "
      "words spelt as verb forms; %zu adverbs and conjunctions spelt as a noun and ni; %zu "
      "nouns spelt without okurigana\n",
      kanji, table_words, ranked, yielded, split, shorter);
}

}  // namespace dict::worddic
