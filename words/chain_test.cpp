// The word chain on everyday sentences whose readings are sure: vemlit, wordseg, super,
// melko2 and output's kana form, run as the real programs over the generated dictionaries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs test sentences through the real programs in one shell pipeline and compares the kana that
// comes out with the expected readings. load takes the sentences and readings from a tab-separated
// file, and the texts go to the pipeline one per line. Only the line order ties a result to its
// sentence, so each sentence must come out as exactly one line.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Sentence {
  std::string text, reading;
};

std::vector<Sentence> load(const fs::path& p) {
  std::vector<Sentence> out;
  std::istringstream in(slurp(p));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The first tab divides the line; a later tab would stay in the reading. Lines without a tab
    // are skipped.
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    out.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return out;
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  // A last line end adds no empty entry, but an empty line in the middle is kept and holds its
  // place in the count.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The readings need the real dictionaries, generated from EDICT and KANJIDIC.
bool have_sources() {
  return fs::exists("/usr/share/edict/edict") && fs::exists("/usr/share/edict/kanjidic");
}

// The sentences' texts, a line each, through the word chain into output's form `form`: the
// lines it writes.
std::vector<std::string> chain_lines(const std::vector<Sentence>& sentences, const char* form) {
  const fs::path dir = fs::temp_directory_path() / ("wordchain." + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream in(dir / "in.txt", std::ios::binary);
    for (const auto& s : sentences) in << s.text << '\n';
  }
  const std::string bin = QOR_BIN_DIR;
  const std::string cmd = "cd '" + dir.string() + "' && iconv -f UTF-8 -t CP932 in.txt | '" +
                          bin + "/vemlit' 2>/dev/null | '" + bin + "/wordseg' | '" + bin +
                          "/super' | '" + bin + "/melko2' 2>/dev/null | QORFMT=" + form +
                          " QORCODE=utf8 '" + bin + "/output' > out.txt";
  const int status = std::system(cmd.c_str());
  const auto out = lines(slurp(dir / "out.txt"));
  fs::remove_all(dir);
  EXPECT_EQ(status, 0) << cmd;
  return out;
}

TEST(WordChain, ReadsEverydaySentencesAsPeopleDo) {
  if (!have_sources()) GTEST_SKIP() << "needs the Debian packages edict and kanjidic";
  const auto sentences = load(fs::path(QOR_SOURCE_DIR) / "tests/readings/everyday.tsv");
  ASSERT_FALSE(sentences.empty());
  const auto got = chain_lines(sentences, "kana");
  ASSERT_EQ(got.size(), sentences.size());
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    EXPECT_EQ(got[i], sentences[i].reading) << sentences[i].text;
  }
}

// The words the chain finds in each sentence of a fixture, "surface / surface / ...", against
// the fixture's.
void expect_words(const char* fixture) {
  const auto sentences = load(fs::path(QOR_SOURCE_DIR) / "tests/readings" / fixture);
  ASSERT_FALSE(sentences.empty());
  const auto rows = chain_lines(sentences, "words-tsv");
  // One row per word after the header, its surface first; a sentence ends with its 。.
  std::vector<std::string> got(1);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::string word = rows[i].substr(0, rows[i].find('\t'));
    got.back() += (got.back().empty() ? "" : " / ") + word;
    if (word == "。") got.emplace_back();
  }
  got.pop_back();
  ASSERT_EQ(got.size(), sentences.size());
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    EXPECT_EQ(got[i], sentences[i].reading) << sentences[i].text;
  }
}

TEST(WordChain, FindsTheWordsOfTextWrittenInKana) {
  if (!have_sources()) GTEST_SKIP() << "needs the Debian packages edict and kanjidic";
  expect_words("kana-text.tsv");
}

TEST(WordChain, FindsTheWordsOfRunningText) {
  if (!have_sources()) GTEST_SKIP() << "needs the Debian packages edict and kanjidic";
  expect_words("words.tsv");
}

}  // namespace
