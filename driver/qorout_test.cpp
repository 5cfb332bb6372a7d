// qorout with stand-in stages: progress lines, argument lists, stops, clean-up, TEMP, the
// intermediate files' lock and the termination signals.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that does not exist reads as an empty string, the same as an empty one, so tests that
// care about the difference ask fs::exists first.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// When a signal ended qorout, `status` is -1, which no exit status can equal, so a check for 0 or
// 1 fails on a killed run.
struct Result {
  int status;
  std::string err;
  int signal = 0;  // the signal that ended qorout, 0 when it exited
};

// Signal 0 delivers nothing and just asks whether the process exists. Any error but ESRCH, such as
// EPERM, still means it is there. A dead child that nobody has waited for also counts as alive.
bool alive(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

class Qorout : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/qor-drv-XXXXXX";
    root_ = mkdtemp(tmpl);
    bin_ = root_ / "bin";
    work_ = root_ / "work";
    fs::create_directories(bin_);
    fs::create_directories(work_);
    // qorout looks for its stages beside itself first, so it is copied next to them; each test can
    // then move a stage away without touching the build directory.
    fs::copy_file(fs::path(QOR_BIN_DIR) / "qorout", bin_ / "qorout");
    for (const char* stage : {"vemlit", "super", "melko2", "output"}) {
      fs::copy_file(fs::path(QOR_BIN_DIR) / "standin_stage", bin_ / stage);
    }
    std::ofstream(work_ / "in.txt") << "text\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Starts qorout in the work directory; its standard error goes to `err_name` under the root.
  pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {},
              const std::string& err_name = "stderr") {
    const fs::path err = root_ / err_name;
    const pid_t pid = fork();
    if (pid == 0) {
      // _exit rather than exit: the forked copy must not run the test program's exit handlers or
      // flush its buffered output a second time.
      if (chdir(work_.c_str()) != 0) _exit(127);
      // A test run in the background has SIGINT ignored, which qorout would keep.
      for (const int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
      // Mode "w" empties the file, so each run's messages stand alone even when a test runs qorout
      // several times. The path is absolute, so the chdir above does not affect it.
      std::freopen(err.c_str(), "w", stderr);
      std::freopen("/dev/null", "r", stdin);
      // The environment is built from nothing, so a TEMP or PATH set for the test program does not
      // reach qorout.
      std::vector<std::string> env = {"PATH=/usr/bin:/bin", "STANDIN_LOG=" + (root_ / "log").string()};
      for (const std::string& e : extra_env) {
        // The key keeps its "=": "PATH=/usr/bin:." gives "PATH=", which drops the default PATH but
        // would spare a variable whose name merely starts with PATH. An entry without "=" would
        // give an empty key and erase all the others.
        const std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& old) { return old.rfind(key, 0) == 0; });
        env.push_back(e);
      }
      // The pointers refer to the strings inside `env`, so they are collected after its last
      // push_back; growth could move the strings.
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
    return pid;
  }
  // Waits for a started qorout, killing it after ten seconds.
  Result finish(pid_t pid, const std::string& err_name = "stderr") {
    int status = 0;
    for (int i = 0; waitpid(pid, &status, WNOHANG) == 0; ++i) {
      // 1000 polls of 10 ms make the ten seconds. The equality sends SIGKILL once, and the loop
      // then goes on until waitpid has reaped the process.
      if (i == 1000) {
        ADD_FAILURE() << "qorout did not end";
        kill(pid, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(root_ / err_name),
            WIFSIGNALED(status) ? WTERMSIG(status) : 0};
  }
  Result run(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {}) {
    return finish(start(args, extra_env));
  }
  // The process id a hanging stand-in stage writes once it has written its output; 0 when
  // none comes within ten seconds.
  pid_t hanging_stage(const fs::path& pid_file) {
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(pid_file)) return std::stoi(slurp(pid_file));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  std::string log() { return slurp(root_ / "log"); }

  // bin_ holds qorout and the stages, work_ is the directory it runs in. Logs, messages and
  // process ids lie directly under root_, where they cannot be mistaken for files qorout made.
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

// qorout adds no message of its own for a non-zero status, hence the bare progress lines. The
// intermediate files exist from before the first stage, whereas out.txt would be made by the last.
TEST_F(Qorout, StopsAtTheFirstFailingStageAndKeepsItsFiles) {
  const Result r = run({"in.txt", "out.txt"}, {"STANDIN_FAIL_super=1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vemlit\nsuper\n");
  EXPECT_TRUE(fs::exists(work_ / "qortmp.1"));
  EXPECT_TRUE(fs::exists(work_ / "qortmp.2"));
  EXPECT_FALSE(fs::exists(work_ / "out.txt"));
}

TEST_F(Qorout, FirstStageFailureLeavesOnlyItsProgressLine) {
  // The stage's status 3 is not passed on; qorout ends with 1 for any failed stage.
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
    // The progress line is written before the program is looked up, so it precedes the message.
    // Each failed round leaves its qortmp files in work_, and the next round claims and empties
    // them.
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
  // work_ is qorout's current directory, so a PATH of "." finds the stage there, while the default
  // PATH does not.
  fs::rename(bin_ / "output", work_ / "output");
  EXPECT_EQ(run({"in.txt", "out.txt"}).status, 1);
  EXPECT_EQ(run({"in.txt", "out.txt"}, {"PATH=/usr/bin:."}).status, 0);
}

TEST_F(Qorout, TempPrefixGetsAPrivateDirectory) {
  for (const bool trailing : {true, false}) {
    SCOPED_TRACE(trailing ? "with trailing /" : "plain prefix");
    const fs::path tmp = root_ / "tmp";
    fs::create_directories(tmp);
    // TEMP is a prefix, not a directory: "tmp/" leads to tmp/qortmp plus six characters, "tmp/pre"
    // to tmp/preqortmp plus six.
    const std::string prefix = trailing ? tmp.string() + "/" : tmp.string() + "/pre";
    // The log grows from run to run, and the check below wants this run's vemlit line at its very
    // start.
    std::remove((root_ / "log").c_str());
    const Result r = run({"in.txt", "out.txt"}, {"TEMP=" + prefix});
    EXPECT_EQ(r.status, 0);
    const std::string l = log();
    const std::string want = "vemlit [ ] [in.txt] [" + prefix + "qortmp";
    ASSERT_EQ(l.rfind(want, 0), 0u) << l;
    // The first "[" after "in.txt" opens vemlit's third argument, the path of the first
    // intermediate file.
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
  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(slurp(dirs[0] / "qortmp.3"), "text\nvemlit\nsuper\nmelko2\n");
  ASSERT_EQ(stat((dirs[0] / "qortmp.1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The private directory cannot be made under a missing parent, so the files get their plain names
// in the current directory and the run still succeeds.
TEST_F(Qorout, MissingTempDirectoryFallsBackToTheCurrentDirectory) {
  const Result r = run({"in.txt", "out.txt"}, {"TEMP=" + (root_ / "nope").string() + "/"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(log().find("vemlit [ ] [in.txt] [qortmp.1]\n"), std::string::npos);
}

TEST_F(Qorout, PlantedSymlinkIsNotFollowed) {
  const fs::path tmp = root_ / "tmp";
  fs::create_directories(tmp);
  std::ofstream(root_ / "victim") << "precious";
  // The links lie in tmp itself, while the run works one level down in its fresh directory, so it
  // does not meet these names.
  for (const char* f : {"qortmp.1", "qortmp.2", "qortmp.3"}) fs::create_symlink(root_ / "victim", tmp / f);
  const Result r = run({"in.txt", "out.txt"}, {"TEMP=" + tmp.string() + "/"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slurp(root_ / "victim"), "precious");
}

TEST_F(Qorout, FileOfAnotherUserUnderAnIntermediateNameIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  std::ofstream(work_ / "qortmp.2") << "theirs";
  ASSERT_EQ(chown((work_ / "qortmp.2").c_str(), 65534, 65534), 0);
  // qortmp.1 is claimed before qortmp.2 is refused, so the undo step has a file to remove. Old
  // files are emptied after all three claims succeed, which is why the other user's text survives.
  const Result r = run({"in.txt", "out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Qorout: Can't use qortmp.2: it belongs to another user\n");
  EXPECT_EQ(slurp(work_ / "qortmp.2"), "theirs");
  EXPECT_FALSE(fs::exists(work_ / "qortmp.1")) << "what qorout made is taken away again";
  EXPECT_FALSE(fs::exists(root_ / "log")) << "no stage ran";
}

// A second run in the same directory is refused while the first lives, and leaves the
// first one's files alone; a run killed outright holds nothing; with TEMP each run has its
// own files.
TEST_F(Qorout, SecondRunInTheSameDirectoryIsRefusedWhileTheFirstLives) {
  // The first run is held in super, with qortmp.1 locked and qortmp.2 already written. Its
  // messages go to a file of their own, because the second run truncates "stderr".
  const fs::path pid_file = root_ / "super.pid";
  const pid_t first = start({"in.txt", "first.txt"}, {"STANDIN_HANG_super=" + pid_file.string()},
                            "first.err");
  const pid_t stage = hanging_stage(pid_file);
  ASSERT_NE(stage, 0);
  const Result second = run({"in.txt", "second.txt"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "Qorout: qortmp.1 is in use by another run; set TEMP to give each run its own "
            "intermediate files\n");
  EXPECT_EQ(slurp(work_ / "qortmp.1"), "text\nvemlit\n");
  EXPECT_EQ(slurp(work_ / "qortmp.2"), "text\nvemlit\nsuper\n");
  EXPECT_FALSE(fs::exists(work_ / "second.txt"));

  const fs::path tmp = root_ / "tmp";
  fs::create_directories(tmp);
  const Result own = run({"in.txt", "own.txt"}, {"TEMP=" + tmp.string() + "/"});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(slurp(work_ / "own.txt"), "text\nvemlit\nsuper\nmelko2\noutput\n");

  kill(first, SIGKILL);  // its stage lives on, but the lock went with qorout
  EXPECT_EQ(finish(first, "first.err").signal, SIGKILL);
  // The killed run could not clean up, so this one finds its old files, takes the lock and empties
  // them before use.
  const Result after = run({"in.txt", "after.txt"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(slurp(work_ / "after.txt"), "text\nvemlit\nsuper\nmelko2\noutput\n");
  // Nothing else would end the orphaned stage, since the qorout that would have passed a signal on
  // is gone.
  kill(stage, SIGKILL);
}

TEST_F(Qorout, TerminationSignalEndsTheStageCleansUpAndEndsQoroutToo) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool temp : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (temp ? " with TEMP" : " without TEMP"));
      const fs::path pid_file = root_ / "melko2.pid";
      const fs::path tmp = root_ / "tmp";
      fs::create_directories(tmp);
      std::vector<std::string> env = {"STANDIN_HANG_melko2=" + pid_file.string()};
      if (temp) env.push_back("TEMP=" + tmp.string() + "/");
      const pid_t qorout = start({"in.txt", "out.txt"}, env);
      const pid_t stage = hanging_stage(pid_file);
      ASSERT_NE(stage, 0);
      kill(qorout, sig);  // to qorout alone, not to its process group
      const Result r = finish(qorout);
      EXPECT_EQ(r.signal, sig) << "status " << r.status;
      // No "was killed by signal" line for melko2: qorout checks for its own termination signal
      // before it looks at how the stage ended.
      EXPECT_EQ(r.err, "vemlit\nsuper\nmelko2\n");
      EXPECT_FALSE(alive(stage)) << "the stage was left running";
      if (alive(stage)) kill(stage, SIGKILL);
      for (const char* f : {"qortmp.1", "qortmp.2", "qortmp.3"}) {
        EXPECT_FALSE(fs::exists(work_ / f)) << f;
      }
      // Without TEMP the directory was not used and is empty anyway; the check has force in the
      // rounds with TEMP, as the one on work_ has in those without.
      EXPECT_TRUE(fs::is_empty(tmp)) << "the private directory is gone too";
      fs::remove_all(tmp);
      // A process id left from this round would make hanging_stage return at once with a dead
      // stage's number in the next.
      fs::remove(pid_file);
    }
  }
}

}  // namespace
