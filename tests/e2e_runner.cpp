// Runs every end-to-end case in a scratch copy and compares whole files byte for byte.
//
// A case is a directory with `cmd` (a shell command line run in the scratch directory),
// optionally `stdin`, `env` (KEY=VALUE lines; @BIN@, @DATA@ and @SCRATCH@ are replaced) and
// input files. `expected/` holds stdout, stderr, status and every file the case writes; a
// missing stdout or stderr means empty, a missing status means 0. A `why` file is a note.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns case directories into parameterised tests: discover lists them at startup and case_name
// makes their names fit for GoogleTest. For a case, the test copies the inputs to a scratch
// directory, builds an environment, and forks a child that runs the command under a time limit
// with its streams sent to files. After the child has ended, the parent compares exit status,
// streams and expected files, and difference words the first mismatch.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains `from` is
  // not expanded again and the loop ends.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

std::vector<std::string> discover() {
  std::vector<std::string> cases;
  const fs::path root = QOR_E2E_DIR;
  // Without the directory the list is empty, which GoogleTest would report as a failure but for
  // the allowance at the end.
  if (!fs::exists(root)) return cases;
  for (const auto& program : fs::directory_iterator(root)) {
    if (!program.is_directory()) continue;
    for (const auto& c : fs::directory_iterator(program.path())) {
      if (c.is_directory() && fs::exists(c.path() / "cmd")) {
        cases.push_back(fs::relative(c.path(), root).string());
      }
    }
  }
  // Directory iteration has no fixed order; sorting keeps the order of the tests the same from run
  // to run.
  std::sort(cases.begin(), cases.end());
  return cases;
}

// Shows up to 8 bytes before `at` and 8 from it on, with the byte at `at` in brackets: for at = 20
// in a long string, bytes 12 to 27. When `at` is the string's end, as when one side is a prefix of
// the other, nothing is bracketed.
std::string hex_window(const std::string& s, std::size_t at) {
  const std::size_t from = at >= 8 ? at - 8 : 0;
  const std::size_t to = std::min(s.size(), at + 8);
  std::string out;
  char buf[8];
  for (std::size_t i = from; i < to; ++i) {
    std::snprintf(buf, sizeof buf, i == at ? "[%02X]" : " %02X", static_cast<unsigned char>(s[i]));
    out += buf;
  }
  return out;
}

// Empty when equal; otherwise the first differing offset with a hex window of each side.
std::string difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::ostringstream s;
  s << "first difference at offset " << at << " (expected " << expected.size() << " bytes, got "
    << actual.size() << ")\n  expected:" << hex_window(expected, at)
    << "\n  actual:  " << hex_window(actual, at) << "\n  actual text:\n" << actual.substr(0, 2000);
  return s.str();
}

class E2E : public ::testing::TestWithParam<std::string> {};

TEST_P(E2E, MatchesExpectedBytes) {
  const fs::path case_dir = fs::path(QOR_E2E_DIR) / GetParam();
  char tmpl[] = "/tmp/qor-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path scratch = tmpl;
  for (const auto& entry : fs::directory_iterator(case_dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "cmd" || name == "env" || name == "stdin" || name == "expected" || name == "why") {
      continue;
    }
    // The command works on copies, so what it changes in its inputs does not reach the case
    // directory.
    fs::copy(entry.path(), scratch / name, fs::copy_options::recursive);
  }

  const std::string bin = QOR_BIN_DIR;
  const std::string data = QOR_DATA_DIR;
  auto expand = [&](std::string s) {
    s = replace_all(s, "@BIN@", bin);
    s = replace_all(s, "@DATA@", data);
    return replace_all(s, "@SCRATCH@", scratch.string());
  };
  // This is the child's whole environment; nothing is inherited from the shell that started the
  // tests.
  std::vector<std::string> env = {"PATH=" + bin + ":/usr/bin:/bin", "LC_ALL=C", "HOME=" + scratch.string()};
  if (fs::exists(case_dir / "env")) {
    std::istringstream lines(read_file(case_dir / "env"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      const std::string key = line.substr(0, line.find('='));
      // A line of the case replaces the default of the same key instead of standing beside it. The
      // "=" in the prefix keeps HOME from also removing a key such as HOMEDIR.
      std::erase_if(env, [&](const std::string& e) { return e.rfind(key + "=", 0) == 0; });
      env.push_back(expand(line));
    }
  }
  const std::string cmd = expand(read_file(case_dir / "cmd"));
  // The leading dot keeps the captured streams apart from files the command may itself name stdout
  // or stderr.
  const fs::path out_path = scratch / ".stdout";
  const fs::path err_path = scratch / ".stderr";
  const fs::path in_path = fs::exists(case_dir / "stdin") ? case_dir / "stdin" : fs::path("/dev/null");

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(scratch.c_str()) != 0) _exit(127);
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> envp;
    // The pointers refer into the strings of `env`, which must stay unchanged until the exec.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // On success this does not return, so the _exit below is reached only when timeout could not
    // be started. A command that runs past 120 seconds ends with timeout's own status, 124.
    execle("/usr/bin/timeout", "timeout", "120", "/bin/sh", "-c", cmd.c_str(), nullptr, envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal is given the shell's number for it: signal 9 becomes 137.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  const fs::path expected = case_dir / "expected";
  const std::string want_status =
      fs::exists(expected / "status") ? read_file(expected / "status") : std::string("0");
  EXPECT_EQ(std::stoi(want_status), code) << "exit status; stderr:\n" << read_file(err_path);
  for (const char* stream : {"stdout", "stderr"}) {
    const std::string want = fs::exists(expected / stream) ? read_file(expected / stream) : "";
    const std::string got = read_file(scratch / (std::string(".") + stream));
    // An empty string means equal, so on a mismatch the assertion prints the offset and hex
    // windows rather than both whole streams.
    EXPECT_EQ(difference(want, got), "") << stream;
  }
  if (fs::exists(expected)) {
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
      if (!entry.is_regular_file()) continue;
      const fs::path rel = fs::relative(entry.path(), expected);
      const std::string name = rel.string();
      if (name == "stdout" || name == "stderr" || name == "status") continue;
      if (!fs::exists(scratch / rel)) {
        ADD_FAILURE() << name << " was not written";
        continue;
      }
      EXPECT_EQ(difference(read_file(entry.path()), read_file(scratch / rel)), "") << name;
    }
  }
  // A failed case keeps its scratch directory, with the captured streams and written files, for a
  // look afterwards.
  if (!HasFailure()) fs::remove_all(scratch);
}

// GoogleTest takes only letters, digits and underscores here, so "prog/a-b" becomes "prog_a_b".
// Names must also stay unique: a second case "prog/a_b" would collide with it.
std::string case_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The directory is read when the program starts, so adding a case needs no rebuild.
INSTANTIATE_TEST_SUITE_P(Cases, E2E, ::testing::ValuesIn(discover()), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(E2E);

}  // namespace
