// mkkanidx: writes the kan.idx that matches a kan.tbl, or nothing when the table cannot have one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io.h"
#include "platform/usage.h"
#include "formats/kanidx.h"
#include "reading/messages.h"

namespace {

int run(const std::vector<std::string_view>& args) {
  const std::string tbl_name(args.size() > 1 ? args[1] : "kan.tbl");
  const std::string idx_name(args.size() > 2 ? args[2] : "kan.idx");
  // Only a regular file is a table: a FIFO or a device such as /dev/zero would never end.
  std::optional<platform::Reader> tbl;
  if (platform::Reader::open_table(tbl_name, platform::Mode::kText, tbl) !=
      platform::TableOpen::kOpened) {
    platform::write_stderr(reading::mkkanidx_cant_open(tbl_name));
    return reading::kExitFatal;
  }
  const reading::KanIdxResult built = reading::build_kan_idx(*tbl);
  if (tbl->error()) {
    platform::write_stderr(reading::mkkanidx_cant_read(tbl_name));
    return reading::kExitFatal;
  }
  if (!built.error.empty()) {
    platform::write_stderr(reading::mkkanidx_refused(tbl_name, built.error));
    return reading::kExitFatal;
  }
  // The whole index is ready before the file is created, so a refusal leaves no file behind.
  auto idx = platform::Writer::create(idx_name, platform::Mode::kBinary);
  if (!idx) {
    platform::write_stderr(reading::mkkanidx_cant_write(idx_name));
    return reading::kExitFatal;
  }
  const std::vector<unsigned char> bytes = reading::kan_idx_bytes(built.entries);
  idx->write(bytes);
  if (!idx->close()) {
    // A partial index would mislead vemlit; a device such as /dev/full is left alone.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(idx_name, ignored)) {
      platform::remove_file(idx_name);
    }
    platform::write_stderr(reading::mkkanidx_cant_write(idx_name));
    return reading::kExitFatal;
  }
  return reading::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (const auto status = platform::standard_option(args, "mkkanidx", reading::kMkkanidxUsage)) {
    return *status;
  }
  return run(args);
}
