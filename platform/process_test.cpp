// Program search and child status.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the process functions against real shell scripts in fresh directories under /tmp, so what
// is checked is the kernel's and the shell's behaviour and not a mock. The search test adds
// scripts step by step and repeats the same lookup, the run test compares exit status and signal
// case by case, and the last test changes PATH of the test process itself.
fs::path make_dir() {
  char tmpl[] = "/tmp/qor-proc-XXXXXX";
  return mkdtemp(tmpl);
}

void make_script(const fs::path& p, const std::string& body) {
  // The stream is a temporary, closed at the end of this statement. The script is thus complete
  // before it runs, and Linux would refuse to execute a file still open for writing.
  std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
  chmod(p.c_str(), 0755);
}

TEST(Process, SearchTakesOwnDirectoryThenPath) {
  const fs::path own = make_dir(), a = make_dir(), b = make_dir();
  // Scripts appear in reverse search order, b, a, then own, so each new one must win over those
  // already there.
  make_script(b / "prog", "exit 0");
  EXPECT_EQ(platform::find_program("prog", own, a.string() + ":" + b.string()), (b / "prog").string());
  make_script(a / "prog", "exit 0");
  EXPECT_EQ(platform::find_program("prog", own, a.string() + ":" + b.string()), (a / "prog").string());
  make_script(own / "prog", "exit 0");
  EXPECT_EQ(platform::find_program("prog", own, a.string() + ":" + b.string()), (own / "prog").string());
  // A new file made by a stream has no execute bits, so the name is found but must be passed over.
  // The empty first directory below is skipped, not read as the current one.
  std::ofstream(a / "plain") << "not executable";
  EXPECT_FALSE(platform::find_program("plain", "", a.string()).has_value());
  EXPECT_FALSE(platform::find_program("missing", own, a.string()).has_value());
  fs::remove_all(own);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(Process, RunGivesExitStatusSignalOrNone) {
  const fs::path d = make_dir();
  make_script(d / "three", "exit 3");
  // The script's status is that of its last test: 0 only when "y z" arrives as one argument, with
  // its space unsplit.
  make_script(d / "args", "[ \"$1\" = x ] && [ \"$2\" = 'y z' ]");
  // The shell signals itself, so the child ends by a signal and not by an exit; the case expects
  // the number both in signal and, plus 128, in status.
  make_script(d / "killed", "kill -XFSZ $$");
  make_script(d / "exits129", "exit 129");
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    int status, signal;
  };
  // The first argument is a mere placeholder for argv[0]: for a "#!" script the kernel puts the
  // script's path there, and "$1" is the second element.
  const Case cases[] = {
      {"three", {" "}, 3, 0},
      {"args", {" ", "x", "y z"}, 0, 0},
      {"killed", {" "}, 128 + SIGXFSZ, SIGXFSZ},
      {"exits129", {" "}, 129, 0},  // a status like a signal's is still an exit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto end = platform::run_program((d / c.name).string(), c.argv);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, c.status);
    EXPECT_EQ(end->signal, c.signal);
  }
  EXPECT_FALSE(platform::run_program((d / "missing").string(), {" "}).has_value());
  fs::remove_all(d);
}

TEST(Process, UnsetPathMeansTheSystemDefaultNeverTheCurrentDirectory) {
  const char* saved = std::getenv("PATH");
  // Copied at once, since the pointer from getenv may not survive the changes to PATH below.
  const std::string kept = saved != nullptr ? saved : "";
  unsetenv("PATH");
  const std::string path = platform::search_path();
  setenv("PATH", "/x:/y", 1);
  EXPECT_EQ(platform::search_path(), "/x:/y");
  setenv("PATH", kept.c_str(), 1);
  EXPECT_EQ(path, "/bin:/usr/bin");  // glibc's _CS_PATH
  // "<=" lets the loop see an empty entry after a trailing colon: for "/bin:", at becomes 5, the
  // size, and the entry is empty. For "/bin:/usr/bin", at goes 0, 5, 14 and the loop ends.
  for (std::size_t at = 0; at <= path.size();) {  // no entry is empty or "."
    const std::size_t colon = std::min(path.find(':', at), path.size());
    const std::string entry = path.substr(at, colon - at);
    EXPECT_FALSE(entry.empty() || entry == ".") << path;
    at = colon + 1;
  }
}

}  // namespace
