// open_table: a table by plain name, falling back to the data directory of the suite.
#include "platform/process.h"
#include "sjislib/sjislib.h"

namespace sjis {

std::optional<platform::Reader> open_table(std::string_view name, platform::Mode mode) {
  if (auto file = platform::Reader::open(std::string(name), mode)) {
    return file;
  }
  return platform::Reader::open(platform::data_dir() + "/" + std::string(name), mode);
}

}  // namespace sjis
