// The pipeline driver's flow: early checks, the intermediate files, four child runs, clean-up.
#include "driver/qorout.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "driver/messages.h"
#include "output/output.h"
#include "platform/interrupt.h"
#include "platform/io.h"
#include "platform/process.h"
#include "platform/workfile.h"

namespace driver {
namespace {

constexpr std::array<std::string_view, 3> kIntermediate = {"qortmp.1", "qortmp.2", "qortmp.3"};

// Where the intermediate files live for this run. They are made before any stage runs, so
// that a stage never writes through something planted under their names; the first one's
// lock, held while this lives, keeps a second run in the same directory from using them.
struct Intermediates {
  std::array<std::string, 3> paths;
  std::vector<platform::WorkFile> files;
  std::string private_dir;  // empty unless a private directory under TEMP holds them
};

std::string problem_message(const std::string& path, const platform::WorkFile& file) {
  using Problem = platform::WorkFile::Problem;
  switch (file.problem()) {
    case Problem::kSymlink: return cant_use(path, kIsSymlink);
    case Problem::kNotRegular: return cant_use(path, kNotRegular);
    case Problem::kNotOwn: return cant_use(path, kNotOwn);
    case Problem::kOtherNames: return cant_use(path, kOtherNames);
    case Problem::kInUse: return in_use(path);
    case Problem::kCantCreate:
    case Problem::kNone: break;
  }
  return cant_create(path, file.error());
}

// Makes the three files under `prefix`, or empties old ones of this user's. On failure takes
// away what it made, leaves old files as they were and gives the message.
std::optional<std::string> claim(Intermediates& names, const std::string& prefix) {
  for (std::size_t i = 0; i < kIntermediate.size(); ++i) {
    names.paths[i] = prefix + std::string(kIntermediate[i]);
  }
  auto undo = [&] {
    for (std::size_t j = 0; j < names.files.size(); ++j) {
      if (names.files[j].created()) {
        platform::remove_file(names.paths[j]);
      }
    }
    names.files.clear();
  };
  for (std::size_t i = 0; i < kIntermediate.size(); ++i) {
    platform::WorkFile file = platform::WorkFile::claim(names.paths[i], i == 0);
    if (file.problem() != platform::WorkFile::Problem::kNone) {
      const std::string message = problem_message(names.paths[i], file);
      undo();
      return message;
    }
    names.files.push_back(std::move(file));
  }
  // Only now, with the lock held, is an old file emptied: a run that finds the files in use
  // leaves them as they are.
  for (std::size_t i = 0; i < names.files.size(); ++i) {
    if (!names.files[i].empty()) {
      const std::string message = cant_create(names.paths[i], names.files[i].error());
      undo();
      return message;
    }
  }
  return std::nullopt;
}

// With TEMP set, the files go into a fresh private directory whose name still starts with
// the prefix; where that cannot be made or used, into the current directory. None, after its
// message, when the current directory cannot hold them either.
std::optional<Intermediates> choose_intermediates() {
  if (const auto temp = platform::get_env("TEMP")) {
    if (const auto dir = platform::make_private_directory(*temp + "qortmp")) {
      Intermediates names;
      if (!claim(names, *dir + "/")) {
        names.private_dir = *dir;
        return names;
      }
      platform::remove_directory(*dir);
    }
  }
  Intermediates names;
  if (const auto message = claim(names, "")) {
    platform::write_stderr(*message);
    return std::nullopt;
  }
  return names;
}

void remove_intermediates(const Intermediates& names) {
  for (auto path = names.paths.rbegin(); path != names.paths.rend(); ++path) {
    platform::remove_file(*path);  // qortmp.1, whose lock tells a live run, goes last
  }
  if (!names.private_dir.empty()) {
    platform::remove_directory(names.private_dir);
  }
}

// An interrupted run takes its files away and ends by the signal that stopped it, as a
// shell would.
[[noreturn]] void end_interrupted(const Intermediates& names) {
  remove_intermediates(names);
  platform::die_by_signal(platform::termination_signal());
}

}  // namespace

int run(const std::vector<std::string_view>& args) {
  const std::string input = args.size() > 1 ? std::string(args[1]) : "con";
  const std::string output = args.size() > 2 ? std::string(args[2]) : "con";
  platform::forward_termination_signals();

  // What output would refuse only after three stages had gone through the whole text.
  if (const auto refusal = output::refusal_before_run(output)) {
    platform::write_stderr(*refusal);
    return kExitFailed;
  }
  const std::optional<Intermediates> names = choose_intermediates();
  if (!names) {
    return kExitFailed;
  }
  const std::string own_dir = platform::self_dir();
  const std::string path_list = platform::search_path();

  std::string previous = input;
  for (std::size_t step = 0; step < std::size(kSteps); ++step) {
    if (platform::termination_signal() != 0) {
      end_interrupted(*names);
    }
    const std::string current = step < names->paths.size() ? names->paths[step] : output;
    platform::write_stderr(kSteps[step].progress);
    const auto program = platform::find_program(kSteps[step].program, own_dir, path_list);
    std::optional<platform::ChildEnd> end;
    if (program) {
      end = platform::run_program(*program, {" ", previous, current});
    }
    if (platform::termination_signal() != 0) {
      end_interrupted(*names);
    }
    if (!end) {
      platform::write_stderr(kSteps[step].no_start);
      return kExitFailed;
    }
    // A stage that failed on its own leaves the files for inspection.
    if (end->signal != 0) {
      platform::write_stderr(killed_by(kSteps[step].program, end->signal));
      return kExitFailed;
    }
    if (end->status != 0) {
      return kExitFailed;  // the stage has said what went wrong
    }
    previous = current;
  }
  remove_intermediates(*names);
  if (platform::termination_signal() != 0) {
    platform::die_by_signal(platform::termination_signal());
  }
  return kExitOk;
}

}  // namespace driver
