// qorpar against qorout: the parallel result must be the serial result, byte for byte; and
// an interrupted qorpar leaves nothing running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "output/forms.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class Qorpar : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qorpar_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a shell command in the scratch directory with the built programs first on PATH;
  // gives its exit status.
  int sh(const std::string& command) {
    const std::string line =
        "cd '" + dir_.string() + "' && PATH='" QOR_BIN_DIR "':\"$PATH\" " + command;
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  // qorout and qorpar (by file ranges and streamed) on the same text, compared whole.
  void expect_same(const std::string& text, const std::string& env, const std::string& block) {
    write_file(dir_ / "in.txt", text);
    ASSERT_EQ(sh(env + " qorout in.txt serial.out 2>/dev/null"), 0);
    const std::string serial = read_file(dir_ / "serial.out");
    for (const std::string mode : {"", "--pipe "}) {
      SCOPED_TRACE("qorpar " + mode + "-b " + block);
      ASSERT_EQ(sh(env + " qorpar " + mode + "-j 4 -b " + block + " in.txt par.out 2>par.err"), 0)
          << read_file(dir_ / "par.err");
      EXPECT_EQ(read_file(dir_ / "par.err"), "");
      const std::string parallel = read_file(dir_ / "par.out");
      ASSERT_EQ(parallel.size(), serial.size());
      EXPECT_TRUE(parallel == serial);
    }
  }

  fs::path dir_;
};

const std::string kStop = "\x81\x42";                                  // 。
const std::string kComma = "\x81\x41";                                 // 、
const std::string kKanji = "\x93\xFA\x96\x7B\x8C\xEA";                 // 日本語
const std::string kDesu = "\x82\xC5\x82\xB7";                          // です
const std::string kKana = "\x82\xCC\x95\xB6\x82\xF0\x93\xC7\x82\xDE";  // の文を読む

// Every line that must not begin a chunk starts with です, which the segment table knows:
// super tries its table at the first record of every sentence, so a cut in mid-sentence
// gives です codes that the serial run does not.
TEST_F(Qorpar, GivesTheSerialResultOnAdversarialTexts) {
  std::string long_line;  // longer than a batch of 256 characters, with no sentence end
  for (int i = 0; i < 120; ++i) {
    long_line += kKanji;
  }
  const std::string sentence = kKanji + kKana + kStop;
  const std::string desu = kDesu + kStop;
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"long lines without a full stop", sentence + "\n" + long_line + "\n" + desu + "\n" +
                                             long_line + long_line + kStop + "\n" + desu + "\n"},
      {"a lead byte before a line end", sentence + "\n" + kKanji + kStop + "\x82\n" + desu + "\n" +
                                            kKana + kStop + "\x93\r\n" + desu + "\n"},
      {"Ctrl-Z in mid-text", sentence + "\n" + sentence + "\n" + kKana + "\x1A" + sentence + "\n" +
                                 desu + "\n" + sentence},
      {"CR LF, lone LF and lone CR", sentence + "\r\n" + sentence + "\n" + sentence + "\r\r\n" +
                                         desu + "\r\n" + kKana + kComma + "\r\n" + sentence + "\r" +
                                         desu + "\n"},
      {"empty lines", "\n\n" + sentence + "\n\n\n" + kKana + "\n\n" + desu + "\n\n"},
      {"no final line end", sentence + "\n" + kKana + "\n" + desu + "\n" + desu},
      {"half-width spaces before the full stop", sentence + "\n" + kKanji + " ab " + kKana + kStop +
                                                     "\n" + desu + "\n" + "x y" + kComma + "\n" +
                                                     desu + "\n"},
      {"empty text", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Chunks of at least one byte: a cut at every safe place.
    expect_same(c.text, "QORFMT=tsv", "1");
  }
}

TEST_F(Qorpar, GivesTheSerialResultOnACorpusSliceInEveryForm) {
  std::string command = QOR_SOURCE_DIR "/bench/make-corpus -s 1 corpus.txt 2>/dev/null";
  ASSERT_EQ(sh(command), 0) << "the corpus needs python3 and the Debian package manpages-ja";
  const std::string corpus = read_file(dir_ / "corpus.txt");
  ASSERT_GT(corpus.size(), 900000u);
  for (const output::FormName& form : output::form_names()) {
    SCOPED_TRACE(std::string(form.name));
    expect_same(corpus, "QORFMT=" + std::string(form.name), "32k");
  }
}

// qor on the same corpus slice, the word stage on: its threads give the bytes of one thread,
// and qorpar --qor gives qor's bytes, in every form.
TEST_F(Qorpar, QorThreadsAndQorparQorGiveQorsBytesInEveryForm) {
  std::string command = QOR_SOURCE_DIR "/bench/make-corpus -s 1 corpus.txt 2>/dev/null";
  ASSERT_EQ(sh(command), 0) << "the corpus needs python3 and the Debian package manpages-ja";
  for (const output::FormName& form : output::form_names()) {
    const std::string f(form.name);
    SCOPED_TRACE(f);
    ASSERT_EQ(sh("qor -j 1 -f " + f + " corpus.txt > one.out"), 0);
    ASSERT_EQ(sh("qor -j 8 -f " + f + " corpus.txt > eight.out"), 0);
    ASSERT_EQ(sh("qorpar -j 4 -b 64k --qor='-f " + f + "' corpus.txt par.out 2>par.err"), 0)
        << read_file(dir_ / "par.err");
    const std::string one = read_file(dir_ / "one.out");
    EXPECT_TRUE(read_file(dir_ / "eight.out") == one);
    EXPECT_TRUE(read_file(dir_ / "par.out") == one);
  }
}

struct Process {
  int pid;
  int parent;
  char state;
  std::string name;
};

std::vector<Process> processes() {
  std::vector<Process> all;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string stat = read_file(entry.path() / "stat");  // "pid (name) S ppid ..."
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) {
      continue;
    }
    all.push_back({std::atoi(stat.c_str()), std::atoi(stat.c_str() + close + 4), stat[close + 2],
                   stat.substr(open + 1, close - open - 1)});
  }
  return all;
}

// Every process below `root`, children first.
std::vector<Process> descendants(int root) {
  const std::vector<Process> all = processes();
  std::vector<Process> found;
  std::vector<int> parents = {root};
  for (std::size_t i = 0; i < parents.size(); ++i) {
    for (const Process& p : all) {
      if (p.parent == parents[i]) {
        found.push_back(p);
        parents.push_back(p.pid);
      }
    }
  }
  return found;
}

bool running(int pid) {
  const std::string stat = read_file(fs::path("/proc") / std::to_string(pid) / "stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
         stat[close + 2] != 'X';
}

// qorpar reading a text from a pipe that stays open, so that it is in mid-run when the
// signal comes to it alone: GNU parallel and the jobs must end with it, and
// qorpar itself must end by that signal.
TEST_F(Qorpar, TerminationSignalEndsEveryChildAndThenQorparByTheSameSignal) {
  std::string text;
  for (int i = 0; i < 8000; ++i) text += kKanji + kKana + kStop + "\r\n";  // two blocks of 64k
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    const fs::path err = dir_ / "err";
    const pid_t qorpar = fork();
    if (qorpar == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
      dup2(feed[0], 0);
      close(feed[0]);
      close(feed[1]);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(e, 2);
      const std::string path = std::string(QOR_BIN_DIR) + ":/usr/bin:/bin";
      setenv("PATH", path.c_str(), 1);
      execl(QOR_BIN_DIR "/qorpar", "qorpar", "-j", "2", "-b", "64k", "con", "out.txt", nullptr);
      _exit(127);
    }
    close(feed[0]);
    ASSERT_EQ(write(feed[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    std::vector<Process> below;
    // Jobs (qorpar --chunk) come and go with the blocks; those running when the signal
    // comes are in the list too.
    bool parallel = false;
    for (int i = 0; i < 1000 && !parallel; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      below = descendants(qorpar);
      for (const Process& p : below) {
        parallel = parallel || p.name == "parallel";
      }
    }
    ASSERT_TRUE(parallel);
    kill(qorpar, sig);
    int status = 0;
    for (int i = 0; waitpid(qorpar, &status, WNOHANG) == 0; ++i) {
      if (i == 2000) {
        ADD_FAILURE() << "qorpar did not end";
        kill(qorpar, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(feed[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    // GNU parallel's jobs are not qorpar's children, so qorpar cannot wait for them: they are
    // told to end and get a moment to do so, but never keep running.
    for (const Process& p : below) {
      for (int i = 0; i < 300 && running(p.pid); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_FALSE(running(p.pid)) << p.name << " was left running";
    }
    for (const Process& p : below) {
      if (running(p.pid)) kill(p.pid, SIGKILL);
    }
    EXPECT_EQ(read_file(err).find("Qorpar:"), std::string::npos) << read_file(err);
  }
}

}  // namespace
