// fopenenv: open a table from the directory an environment variable names, else by name.
#include "platform/process.h"
#include "sjislib/sjislib.h"

namespace sjis {

std::optional<platform::Reader> fopenenv(std::string_view name, platform::Mode mode,
                                         const char* variable) {
  if (const auto dir = platform::get_env(variable)) {
    std::string joined = *dir;
    // An empty value gets the separator too, so it names the root directory.
    if (joined.empty() || joined.back() != '/') {
      joined += '/';
    }
    joined += name;
    std::optional<platform::Reader> file;
    if (platform::Reader::open_table(joined, mode, file) != platform::TableOpen::kAbsent) {
      return file;  // empty when what is there is no table
    }
  }
  return open_table(name, mode);
}

}  // namespace sjis
