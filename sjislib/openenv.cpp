// openenv: fopenenv's lookup for a file descriptor (untranslated reads of kan.idx).
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/process.h"
#include "sjislib/sjislib.h"

namespace sjis {

int openenv(std::string_view name, int flags, int permission, const char* variable) {
  // Tables are only ever read: the lookup opens read-only whatever else is asked.
  static_cast<void>(flags);
  static_cast<void>(permission);
  std::vector<std::string> places;
  if (const auto dir = platform::get_env(variable)) {
    std::string joined = *dir;
    if (joined.empty() || joined.back() != '/') {
      joined += '/';
    }
    places.push_back(joined + std::string(name));
  }
  places.emplace_back(name);
  places.push_back(platform::data_dir() + "/" + std::string(name));
  for (const std::string& place : places) {
    int fd = -1;
    switch (platform::open_table_fd(place, &fd)) {
      case platform::TableOpen::kOpened:
        return fd;
      case platform::TableOpen::kRefused:
        return -1;  // there, but no table: the lookup stops with the caller's message
      case platform::TableOpen::kAbsent:
        break;
    }
  }
  return -1;
}

}  // namespace sjis
