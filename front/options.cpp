// Reading qor's options.
#include "front/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "front/messages.h"
#include "output/grades.h"
#include "platform/process.h"
#include "platform/usage.h"

namespace front {
namespace {

using qor::detail::InCode;
using qor::detail::OutCode;

// An empty result has two meanings, told apart by the flag: "auto" gives no code with the flag
// true, an unknown name gives no code with it false. The flag is written on every call, and names
// match in lower case only.
std::optional<InCode> in_code(std::string_view v, bool* automatic) {
  *automatic = v == "auto";
  if (v == "utf8" || v == "utf-8") return InCode::kUtf8;
  if (v == "sjis" || v == "shift-jis" || v == "cp932") return InCode::kSjis;
  if (v == "eucjp" || v == "euc-jp") return InCode::kEucjp;
  return std::nullopt;
}

// There is no "auto" here, so an empty result means an unknown name and callers can test the
// result alone.
std::optional<OutCode> out_code(std::string_view v) {
  if (v == "utf8" || v == "utf-8") return OutCode::kUtf8;
  if (v == "sjis" || v == "shift-jis" || v == "cp932") return OutCode::kSjis;
  if (v == "eucjp" || v == "euc-jp") return OutCode::kEucjp;
  return std::nullopt;
}

// The settings in the result stay at their defaults and are not those read so far.
Parsed complaint(std::string why) {
  Parsed p;
  p.status = kExitUsage;
  p.text = bad_option(why) + std::string(kTryHelp);
  return p;
}

}  // namespace

// The separator matters to usage(), which breaks the list at its spaces.
std::string form_list() {
  std::string list;
  for (const output::FormName& f : output::form_names()) {
    if (!list.empty()) list += ", ";
    list += f.name;
  }
  return list;
}

// The environment is read first and the arguments second, each plainly overwriting the same
// fields, so an argument beats its variable and the last of a repeated option wins. The first
// error ends the parse; a bad QORFMT is therefore reported even when --help is given.
Parsed parse(const std::vector<std::string_view>& args) {
  Settings s;
  // Defaults from the environment; a wrong value is a wrong option.
  if (const auto fmt = platform::get_env("QORFMT"); fmt && !fmt->empty()) {
    const auto form = output::form_from_name(*fmt);
    if (!form) return complaint("unknown QORFMT '" + *fmt + "' (use " + form_list() + ")");
    s.form = *form;
  }
  // A variable set to an empty string counts as unset, here as for the other variables.
  if (const auto code = platform::get_env("QORCODE"); code && !code->empty()) {
    s.output = out_code(*code);
    if (!s.output) return complaint("unknown QORCODE '" + *code + "' (use utf8, sjis or eucjp)");
  }

  auto level_of = [](const std::string& v) {
    // At most two characters, all digits, so that std::stoi can neither throw nor overflow: "10"
    // gives 10, while "", "+5" and "007" give -1.
    const bool digits = !v.empty() && v.size() <= 2 && v.find_first_not_of("0123456789") == std::string::npos;
    const int n = digits ? std::stoi(v) : -1;
    // -1 is the one sign of failure, and both callers test for a negative level.
    return output::is_level(n) ? n : -1;
  };
  if (const auto style = platform::get_env("QORROMAJI"); style && !style->empty()) {
    const auto romaji = output::romaji_style_from_name(*style);
    if (!romaji) return complaint("unknown QORROMAJI '" + *style + "' (use hepburn, hepburn-ou, passport or kunrei)");
    s.romaji = *romaji;
  }
  if (const auto level = platform::get_env("QORLEVEL"); level && !level->empty()) {
    s.level = level_of(*level);
    if (s.level < 0) return complaint("unknown QORLEVEL '" + *level + "' (use 1-6, 8, 9 or 10)");
  }
  if (const auto user = platform::get_env("QORUSERDIC"); user && !user->empty()) {
    s.user_dictionary = *user;
  }

  // Set by "--", after which names that begin with a dash are files too.
  bool only_files = false;
  // Starts at 1 because args[0] is the program's name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // A lone "-" is kept as a file name. The test for an empty argument must come before a[0] is
    // read.
    if (only_files || a == "-" || a.empty() || a[0] != '-') {
      s.files.emplace_back(a);
      continue;
    }
    if (a == "--") {
      only_files = true;
      continue;
    }
    std::string name;  // the option as the messages show it
    char key = 0;
    // Unset differs from empty: "--form=" has an empty value and is refused as an unknown form,
    // while "--form" takes the next argument.
    std::optional<std::string_view> value;
    if (a.starts_with("--")) {
      const std::string_view body = a.substr(2);
      const std::size_t eq = body.find('=');
      // Without "=" eq is npos, and substr then takes the whole body.
      const std::string_view long_name = body.substr(0, eq);
      if (eq != std::string_view::npos) value = body.substr(eq + 1);
      name = "--" + std::string(long_name);
      if (long_name == "help" || long_name == "version" || long_name == "no-words" ||
          long_name == "aozora" || long_name == "markup") {
        if (value) return complaint("option '" + name + "' takes no value");
        if (long_name == "no-words") {
          s.words = false;
          continue;
        }
        if (long_name == "aozora") {
          s.aozora = true;
          continue;
        }
        if (long_name == "markup") {
          s.markup = true;
          continue;
        }
        // Returns at once, so later arguments are never looked at, but an error in an earlier one
        // has already won.
        Parsed p;
        p.to_stdout = true;
        p.text = long_name == "help" ? usage(form_list())
                                     : "qor (qor) " + std::string(platform::kSuiteVersion) + "\n";
        return p;
      }
      if (long_name == "chunk") {
        Settings::Chunk chunk;
        char flags[8] = {};
        if (!value || std::sscanf(std::string(*value).c_str(), "%lld:%lld:%ld:%7s", &chunk.offset,
                                  &chunk.length, &chunk.first_line, flags) < 3 ||
            chunk.offset < 0 || chunk.length < 0 || chunk.first_line < 1) {
          return complaint("option '--chunk' needs OFFSET:LENGTH:LINE[:FLAGS]");
        }
        // The array starts zeroed, so with no flags given both searches find nothing.
        chunk.head = std::strchr(flags, 'h') != nullptr;
        chunk.foot = std::strchr(flags, 'f') != nullptr;
        s.chunk = chunk;
        continue;
      }
      // Long names become their short letters, so one switch below serves both spellings.
      if (long_name == "form") key = 'f';
      else if (long_name == "input-code") key = 'i';
      else if (long_name == "output-code") key = 'o';
      else if (long_name == "jobs") key = 'j';
      else if (long_name == "user-dictionary") key = 'u';
      else if (long_name == "romaji") key = 'r';
      else if (long_name == "level") key = 'l';
      else return complaint("unknown option '" + name + "'");
    } else {
      // a[1] exists, because a lone "-" was taken as a file above.
      key = a[1];
      name = std::string("-") + key;
      if (key != 'f' && key != 'i' && key != 'o' && key != 'j' && key != 'u' && key != 'r' &&
          key != 'l') {
        return complaint("unknown option '" + name + "'");
      }
      // Everything after the letter is the value, so "-j4" gives "4" and short options cannot be
      // bundled.
      if (a.size() > 2) value = a.substr(2);
    }
    if (!value) {
      if (i + 1 >= args.size()) return complaint("option '" + name + "' needs a value");
      // The next argument is taken whatever it looks like: "-o -f" makes "-f" the output code,
      // which is then refused.
      value = args[++i];
    }
    const std::string v(*value);
    switch (key) {
      case 'f': {
        const auto form = output::form_from_name(v);
        if (!form) return complaint("unknown form '" + v + "' (use " + form_list() + ")");
        s.form = *form;
        break;
      }
      case 'i': {
        bool automatic = false;
        // "auto" clears the field, so a later "-i auto" undoes an earlier "-i sjis".
        s.input = in_code(v, &automatic);
        if (!s.input && !automatic) {
          return complaint("unknown input code '" + v + "' (use auto, utf8, sjis or eucjp)");
        }
        break;
      }
      case 'o':
        s.output = out_code(v);
        if (!s.output) return complaint("unknown output code '" + v + "' (use utf8, sjis or eucjp)");
        break;
      case 'j': {
        unsigned n = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The end must be reached, which refuses "4x"; an overflowing number shows in ec, and a
        // sign is no part of an unsigned number here.
        if (ec != std::errc() || end != v.data() + v.size() || n == 0 || n > 1024) {
          return complaint("option '" + name + "' needs a number of jobs from 1 to 1024, not '" + v + "'");
        }
        s.jobs = n;
        break;
      }
      case 'u':
        // Replaces the file from QORUSERDIC; the two are not merged.
        s.user_dictionary = v;
        break;
      case 'r': {
        const auto romaji = output::romaji_style_from_name(v);
        if (!romaji) return complaint("unknown romaji style '" + v + "' (use hepburn, hepburn-ou, passport or kunrei)");
        s.romaji = *romaji;
        break;
      }
      case 'l':
        s.level = level_of(v);
        if (s.level < 0) return complaint("unknown level '" + v + "' (use 1-6, 8, 9 or 10)");
        break;
      default:
        break;
    }
  }
  // Checked after the loop, since FILE may follow the option, and before the default below, so
  // that --chunk without a FILE is refused instead of getting "-".
  if (s.chunk && s.files.size() != 1) return complaint("option '--chunk' takes one FILE");
  if (s.files.empty()) s.files.emplace_back("-");
  Parsed p;
  p.settings = std::move(s);
  return p;
}

}  // namespace front
