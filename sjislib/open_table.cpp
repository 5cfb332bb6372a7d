// open_table: a table by plain name, falling back to the data directory of the suite.
#include "platform/process.h"
#include "sjislib/sjislib.h"

namespace sjis {

std::optional<platform::Reader> open_table(std::string_view name, platform::Mode mode) {
  std::optional<platform::Reader> file;
  // Something that is there but is no table stops the lookup: the shipped table must not
  // stand in silently for the one the user placed.
  if (platform::Reader::open_table(std::string(name), mode, file) == platform::TableOpen::kAbsent) {
    platform::Reader::open_table(platform::data_dir() + "/" + std::string(name), mode, file);
  }
  return file;
}

}  // namespace sjis
