// qorpar against qorout: the parallel result must be the serial result, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  for (const char* form : {"text", "kana", "romaji", "tsv", "json"}) {
    SCOPED_TRACE(form);
    expect_same(corpus, std::string("QORFMT=") + form, "32k");
  }
}

}  // namespace
