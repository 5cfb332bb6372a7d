// Program search and child status.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path make_dir() {
  char tmpl[] = "/tmp/qor-proc-XXXXXX";
  return mkdtemp(tmpl);
}

void make_script(const fs::path& p, const std::string& body) {
  std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
  chmod(p.c_str(), 0755);
}

TEST(Process, SearchTakesOwnDirectoryThenPath) {
  const fs::path own = make_dir(), a = make_dir(), b = make_dir();
  make_script(b / "prog", "exit 0");
  EXPECT_EQ(platform::find_program("prog", own, a.string() + ":" + b.string()), (b / "prog").string());
  make_script(a / "prog", "exit 0");
  EXPECT_EQ(platform::find_program("prog", own, a.string() + ":" + b.string()), (a / "prog").string());
  make_script(own / "prog", "exit 0");
  EXPECT_EQ(platform::find_program("prog", own, a.string() + ":" + b.string()), (own / "prog").string());
  std::ofstream(a / "plain") << "not executable";
  EXPECT_FALSE(platform::find_program("plain", "", a.string()).has_value());
  EXPECT_FALSE(platform::find_program("missing", own, a.string()).has_value());
  fs::remove_all(own);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(Process, RunGivesExitStatusOrNone) {
  const fs::path d = make_dir();
  make_script(d / "three", "exit 3");
  make_script(d / "args", "[ \"$1\" = x ] && [ \"$2\" = 'y z' ]");
  EXPECT_EQ(platform::run_program((d / "three").string(), {" "}), 3);
  EXPECT_EQ(platform::run_program((d / "args").string(), {" ", "x", "y z"}), 0);
  EXPECT_FALSE(platform::run_program((d / "missing").string(), {" "}).has_value());
  fs::remove_all(d);
}

}  // namespace
