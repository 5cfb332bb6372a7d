// The pipeline driver's flow: probe, four child runs, clean-up.
#include "driver/qorout.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "driver/messages.h"
#include "platform/io.h"
#include "platform/process.h"

namespace driver {
namespace {

constexpr std::array<std::string_view, 3> kIntermediate = {"qortmp.1", "qortmp.2", "qortmp.3"};

// Where the intermediate files live for this run.
struct Intermediates {
  std::array<std::string, 3> paths;
  std::string private_dir;  // empty unless a private directory under TEMP holds them
};

bool create_exclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return false;
  }
  return ::close(fd) == 0;
}

Intermediates in_current_directory() {
  Intermediates names;
  for (std::size_t i = 0; i < kIntermediate.size(); ++i) {
    names.paths[i] = std::string(kIntermediate[i]);
  }
  return names;
}

// With TEMP set, fixed names in a shared directory could be planted as symbolic links, so
// the files go into a fresh private directory whose name still starts with the prefix.
Intermediates choose_intermediates() {
  const auto temp = platform::get_env("TEMP");
  if (!temp) {
    // The probe of an unset prefix: "qortmp.1" in the current directory, left empty for
    // the first stage; its outcome changes nothing.
    if (auto probe = platform::Writer::create(std::string(kIntermediate[0]), platform::Mode::kText)) {
      probe->close();
    }
    return in_current_directory();
  }
  std::string pattern = *temp + "qortmpXXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    return in_current_directory();
  }
  Intermediates names;
  names.private_dir = pattern;
  for (std::size_t i = 0; i < kIntermediate.size(); ++i) {
    names.paths[i] = pattern + "/" + std::string(kIntermediate[i]);
    if (!create_exclusive(names.paths[i])) {
      for (std::size_t j = 0; j <= i; ++j) {
        platform::remove_file(names.paths[j]);
      }
      ::rmdir(pattern.c_str());
      return in_current_directory();
    }
  }
  return names;
}

}  // namespace

int run(const std::vector<std::string_view>& args) {
  const std::string input = args.size() > 1 ? std::string(args[1]) : "con";
  const std::string output = args.size() > 2 ? std::string(args[2]) : "con";
  const Intermediates names = choose_intermediates();
  const std::string own_dir = platform::self_dir();
  const std::string path_list = platform::get_env("PATH").value_or("");

  std::string previous = input;
  for (std::size_t step = 0; step < std::size(kSteps); ++step) {
    const std::string current = step < names.paths.size() ? names.paths[step] : output;
    platform::write_stderr(kSteps[step].progress);
    const auto program = platform::find_program(kSteps[step].program, own_dir, path_list);
    const auto status =
        program ? platform::run_program(*program, {" ", previous, current}) : std::nullopt;
    if (!status) {
      platform::write_stderr(kSteps[step].no_start);
      return kExitFailed;
    }
    if (*status != 0) {
      return kExitFailed;  // the stage has said what went wrong; its files stay for inspection
    }
    previous = current;
  }
  for (const std::string& path : names.paths) {
    platform::remove_file(path);
  }
  if (!names.private_dir.empty()) {
    ::rmdir(names.private_dir.c_str());
  }
  return kExitOk;
}

}  // namespace driver
