// The html form in a real browser: headless Chromium renders the page of the shipped sample,
// and every group of the text form must come out of its DOM with its rt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

using Groups = std::vector<std::pair<std::string, std::string>>;  // base, reading

// The text form's runs, 漢字（かんじ）: the kanji right before each reading in （）. The
// sample has no 々 or ヶ and no word ends, so these are the html form's groups.
Groups text_form_groups(const std::string& text) {
  Groups groups;
  const std::string open = "（", close = "）";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t end = text.find(close, at);
    std::size_t start = at;
    // Kanji are three bytes in UTF-8 from U+4E00 (E4 B8 80) to U+9FFF (E9 BF BF).
    while (start >= 3 && static_cast<unsigned char>(text[start - 3]) >= 0xE4 &&
           static_cast<unsigned char>(text[start - 3]) <= 0xE9) {
      start -= 3;
    }
    groups.emplace_back(text.substr(start, at - start),
                        text.substr(at + open.size(), end - at - open.size()));
  }
  return groups;
}

Groups dom_groups(const std::string& dom) {
  Groups groups;
  const std::regex ruby("<ruby>([^<]*)<rp>[^<]*</rp><rt>([^<]*)</rt><rp>[^<]*</rp></ruby>");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), ruby); it != std::sregex_iterator();
       ++it) {
    groups.emplace_back((*it)[1].str(), (*it)[2].str());
  }
  return groups;
}

TEST(HtmlInBrowser, EveryGroupHasItsReadingInTheRenderedPage) {
  if (!on_path("chromium")) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  char scratch_name[] = "/tmp/html_browserXXXXXX";
  ASSERT_NE(mkdtemp(scratch_name), nullptr);
  const fs::path dir = scratch_name;
  fs::create_directory(dir / "tbl");
  fs::create_directory(dir / "profile");
  // The stand-in dictionary, so that the readings do not depend on the generated one.
  const std::string bin = QOR_BIN_DIR, data = QOR_DATA_DIR;
  const std::string prepare = "cd " + dir.string() + " && cp " + data + "/kan-standin.tbl tbl/kan.tbl && " +
                              bin + "/mkkanidx tbl/kan.tbl tbl/kan.idx && PATH=" + bin +
                              ":$PATH TBL=tbl QORFMT=html QORCODE=sjis " + bin + "/qorout " + data +
                              "/sample.txt page.html 2>/dev/null && PATH=" + bin +
                              ":$PATH TBL=tbl QORCODE=utf8 " + bin + "/qorout " + data +
                              "/sample.txt text.txt 2>/dev/null";
  ASSERT_EQ(std::system(prepare.c_str()), 0);

  const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";  // root has no sandbox
  const std::string browse =
      "chromium --headless" + sandbox +
      " --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir=" +
      (dir / "profile").string() + " --dump-dom file://" + (dir / "page.html").string() + " > " +
      (dir / "dom.html").string() + " 2>" + (dir / "chromium.err").string();
  const int status = std::system(browse.c_str());
  const std::string dom = read_file(dir / "dom.html");
  ASSERT_EQ(status, 0) << read_file(dir / "chromium.err");

  EXPECT_NE(dom.find("<html lang=\"ja\">"), std::string::npos) << dom;
  const Groups want = text_form_groups(read_file(dir / "text.txt"));
  const Groups got = dom_groups(dom);
  ASSERT_GT(want.size(), 20u);  // the sample's runs of kanji
  EXPECT_EQ(got, want) << dom;
  // A few read by hand: compounds through the stand-in's rules, okurigana outside.
  for (const auto& group : Groups{{"喫茶店", "きっさてん"}, {"日本語", "にほんご"}, {"降", "ふ"},
                                  {"電車", "でんしゃ"}}) {
    EXPECT_NE(std::find(got.begin(), got.end(), group), got.end()) << group.first;
  }
  // One paragraph per line of the text form.
  std::size_t paragraphs = 0;
  for (std::size_t at = dom.find("<p>"); at != std::string::npos; at = dom.find("<p>", at + 1)) {
    ++paragraphs;
  }
  const std::string text = read_file(dir / "text.txt");
  EXPECT_EQ(paragraphs, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  fs::remove_all(dir);
}

}  // namespace
