// qor's command line and the environment variables that give its defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/charset.h"
#include "output/forms.h"

namespace front {

struct Settings {
  output::Form form = output::Form::kText;
  std::optional<qor::detail::InCode> input;   // none: decided for each file
  std::optional<qor::detail::OutCode> output;  // none: decided by where the result goes
  unsigned jobs = 0;                           // 0: one fewer than the cores
  output::RomajiStyle romaji = output::RomajiStyle::kHepburn;  // -r, QORROMAJI
  int level = 0;                               // -l, QORLEVEL; 0 keeps every reading
  bool words = true;
  bool aozora = false;                         // --aozora: the text's ruby gives readings
  bool markup = false;                         // --markup: HTML or XML, its markup kept
  std::string user_dictionary;                 // -u, QORUSERDIC
  std::vector<std::string> files;              // as typed; "-" is standard input

  // --chunk=OFFSET:LENGTH:LINE:FLAGS, for qorpar's jobs: the bytes [OFFSET, OFFSET+LENGTH) of
  // the one FILE, its first line numbered LINE; FLAGS holds h when the form's head is to be
  // written, f when its foot is.
  struct Chunk {
    long long offset = 0, length = 0;
    long first_line = 1;
    bool head = false, foot = false;
  };
  std::optional<Chunk> chunk;
};

struct Parsed {
  std::optional<Settings> settings;  // none: stop with `status` after writing `text`
  int status = 0;
  std::string text;     // --help or --version (standard output), or the complaint (error)
  bool to_stdout = false;
};

// Options first or among the files, "--" ends them; -f, -i, -o, -j take a value (-fkana,
// -f kana, --form=kana, --form kana). QORFMT, QORCODE and QORUSERDIC give the defaults of
// -f, -o and -u.
Parsed parse(const std::vector<std::string_view>& args);

// The form names as the help text lists them.
std::string form_list();

}  // namespace front
