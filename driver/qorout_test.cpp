// qorout with stand-in stages: progress lines, argument lists, stops, clean-up and TEMP.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int status;
  std::string err;
};

class Qorout : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qor-drv-XXXXXX";
    root_ = mkdtemp(tmpl);
    bin_ = root_ / "bin";
    work_ = root_ / "work";
    fs::create_directories(bin_);
    fs::create_directories(work_);
    fs::copy_file(fs::path(QOR_BIN_DIR) / "qorout", bin_ / "qorout");
    for (const char* stage : {"vemlit", "super", "melko2", "output"}) {
      fs::copy_file(fs::path(QOR_BIN_DIR) / "standin_stage", bin_ / stage);
    }
    std::ofstream(work_ / "in.txt") << "text\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  Result run(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {}) {
    const fs::path err = root_ / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work_.c_str()) != 0) _exit(127);
      std::freopen(err.c_str(), "w", stderr);
      std::freopen("/dev/null", "r", stdin);
      std::vector<std::string> env = {"PATH=/usr/bin:/bin", "STANDIN_LOG=" + (root_ / "log").string()};
      for (const std::string& e : extra_env) {
        const std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& old) { return old.rfind(key, 0) == 0; });
        env.push_back(e);
      }
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      std::vector<std::string> argv = {"qorout"};
      argv.insert(argv.end(), args.begin(), args.end());
      std::vector<char*> argp;
      for (auto& a : argv) argp.push_back(a.data());
      argp.push_back(nullptr);
      execve((bin_ / "qorout").c_str(), argp.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WEXITSTATUS(status), slurp(err)};
  }
  std::string log() { return slurp(root_ / "log"); }

  fs::path root_, bin_, work_;
};

TEST_F(Qorout, CompleteRunPassesFilesAlongAndCleansUp) {
  const Result r = run({"in.txt", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "vemlit\nsuper\nmelko2\noutput\n");
  EXPECT_EQ(log(),
            "vemlit [ ] [in.txt] [qortmp.1]\n"
            "super [ ] [qortmp.1] [qortmp.2]\n"
            "melko2 [ ] [qortmp.2] [qortmp.3]\n"
            "output [ ] [qortmp.3] [out.txt]\n");
  EXPECT_EQ(slurp(work_ / "out.txt"), "text\nvemlit\nsuper\nmelko2\noutput\n");
  for (const char* f : {"qortmp.1", "qortmp.2", "qortmp.3"}) EXPECT_FALSE(fs::exists(work_ / f)) << f;
}

TEST_F(Qorout, ConsoleDefaults) {
  const Result r = run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(log().find("vemlit [ ] [con] [qortmp.1]\n"), std::string::npos);
  EXPECT_NE(log().find("output [ ] [qortmp.3] [con]\n"), std::string::npos);
}

TEST_F(Qorout, StopsAtTheFirstFailingStageAndKeepsItsFiles) {
  const Result r = run({"in.txt", "out.txt"}, {"STANDIN_FAIL_super=1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vemlit\nsuper\n");
  EXPECT_TRUE(fs::exists(work_ / "qortmp.1"));
  EXPECT_TRUE(fs::exists(work_ / "qortmp.2"));
  EXPECT_FALSE(fs::exists(work_ / "out.txt"));
}

TEST_F(Qorout, FirstStageFailureLeavesOnlyItsProgressLine) {
  const Result r = run({"in.txt", "out.txt"}, {"STANDIN_FAIL_vemlit=3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vemlit\n");
  EXPECT_TRUE(fs::exists(work_ / "qortmp.1"));
}

TEST_F(Qorout, MissingStageIsReported) {
  struct Case {
    const char* stage;
    const char* err;
  };
  const Case cases[] = {
      {"vemlit", "vemlit\nQorout: Can't execute vemlit.exe\n"},
      {"super", "vemlit\nsuper\nQorout: Can't execute super.exe\n"},
      {"melko2", "vemlit\nsuper\nmelko2\nQorout: Can't execute melko2.exe\n"},
      {"output", "vemlit\nsuper\nmelko2\noutput\nQorout: Can't execute output.exe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    fs::rename(bin_ / c.stage, root_ / "aside");
    const Result r = run({"in.txt", "out.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    fs::rename(root_ / "aside", bin_ / c.stage);
  }
}

TEST_F(Qorout, StagesAreFoundAlongPathWhenNotBesideTheDriver) {
  const fs::path other = root_ / "other";
  fs::create_directories(other);
  fs::rename(bin_ / "output", other / "output");
  const Result r = run({"in.txt", "out.txt"}, {"PATH=/usr/bin:" + other.string()});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Qorout, CurrentDirectoryIsNotSearchedUnlessPathNamesIt) {
  fs::rename(bin_ / "output", work_ / "output");
  EXPECT_EQ(run({"in.txt", "out.txt"}).status, 1);
  EXPECT_EQ(run({"in.txt", "out.txt"}, {"PATH=/usr/bin:."}).status, 0);
}

TEST_F(Qorout, TempPrefixGetsAPrivateDirectory) {
  for (const bool trailing : {true, false}) {
    SCOPED_TRACE(trailing ? "with trailing /" : "plain prefix");
    const fs::path tmp = root_ / "tmp";
    fs::create_directories(tmp);
    const std::string prefix = trailing ? tmp.string() + "/" : tmp.string() + "/pre";
    std::remove((root_ / "log").c_str());
    const Result r = run({"in.txt", "out.txt"}, {"TEMP=" + prefix});
    EXPECT_EQ(r.status, 0);
    const std::string l = log();
    const std::string want = "vemlit [ ] [in.txt] [" + prefix + "qortmp";
    ASSERT_EQ(l.rfind(want, 0), 0u) << l;
    const std::size_t start = l.find('[', l.find("in.txt")) + 1;
    const std::string first = l.substr(start, l.find(']', start) - start);
    EXPECT_EQ(first.size(), prefix.size() + 6 + 6 + 9) << first;  // qortmp + six + /qortmp.1
    EXPECT_EQ(first.substr(first.size() - 9), "/qortmp.1");
    EXPECT_FALSE(fs::exists(first)) << "files are deleted after a complete run";
    EXPECT_FALSE(fs::exists(fs::path(first).parent_path())) << "and so is their directory";
    fs::remove_all(tmp);
  }
}

TEST_F(Qorout, FailedRunLeavesThePrivateDirectoryForInspection) {
  const fs::path tmp = root_ / "tmp";
  fs::create_directories(tmp);
  const Result r = run({"in.txt", "out.txt"}, {"TEMP=" + tmp.string() + "/", "STANDIN_FAIL_melko2=1"});
  EXPECT_EQ(r.status, 1);
  std::vector<fs::path> dirs;
  for (const auto& e : fs::directory_iterator(tmp)) dirs.push_back(e.path());
  ASSERT_EQ(dirs.size(), 1u);
  struct stat st {};
  ASSERT_EQ(stat(dirs[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(slurp(dirs[0] / "qortmp.3"), "text\nvemlit\nsuper\nmelko2\n");
  ASSERT_EQ(stat((dirs[0] / "qortmp.1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Qorout, MissingTempDirectoryFallsBackToTheCurrentDirectory) {
  const Result r = run({"in.txt", "out.txt"}, {"TEMP=" + (root_ / "nope").string() + "/"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(log().find("vemlit [ ] [in.txt] [qortmp.1]\n"), std::string::npos);
}

TEST_F(Qorout, PlantedSymlinkIsNotFollowed) {
  const fs::path tmp = root_ / "tmp";
  fs::create_directories(tmp);
  std::ofstream(root_ / "victim") << "precious";
  for (const char* f : {"qortmp.1", "qortmp.2", "qortmp.3"}) fs::create_symlink(root_ / "victim", tmp / f);
  const Result r = run({"in.txt", "out.txt"}, {"TEMP=" + tmp.string() + "/"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slurp(root_ / "victim"), "precious");
}

}  // namespace
