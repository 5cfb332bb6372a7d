// A program outside the suite: readings through the installed library, as the README shows.
#include <qor/qor.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  qor::Options options;
  if (argc > 1) options.tables = argv[1];  // the installed tables
  options.words = false;                   // the characters' chain: stable readings
  auto analyser = qor::Analyser::open(options);
  if (!analyser) {
    std::fprintf(stderr, "%s\n", analyser.error().c_str());
    return 1;
  }
  const std::string text = "雨が降る。\n😀駅\n";
  auto kana = analyser->format(text, "kana");
  auto chars = analyser->analyse(text);
  if (!kana || !chars) return 1;
  std::fputs(kana->c_str(), stdout);
  for (const qor::Character& c : *chars) {
    // Offsets and lengths count UTF-8 bytes from the start of the whole text, not of the line: the
    // second line begins at 16, after five 3-byte characters and an LF.
    std::printf("%zu %zu+%zu %s %c [%s]\n", c.line, c.offset, c.length, c.text.c_str(), c.kind,
                c.reading.c_str());
  }
  auto words = analyser->words(text);
  if (!words) return 1;
  for (const qor::Word& w : *words) {
    std::printf("%zu %zu+%zu %s [%s] %c\n", w.line, w.offset, w.length, w.text.c_str(),
                w.reading.c_str(), w.pos);
  }
  // One analyser, many threads: each gets the same answer.
  std::vector<std::string> got(4);
  std::vector<std::thread> threads;
  for (std::string& g : got) {
    // Each thread writes only its own string, and the vector keeps its size of 4, so the captured
    // references stay valid without a lock.
    threads.emplace_back([&] { g = *analyser->format(text, "text"); });
  }
  // Joining comes before the comparison because it makes the threads' writes visible here;
  // destroying a joinable thread would also end the program.
  for (std::thread& t : threads) t.join();
  for (const std::string& g : got) {
    if (g != got[0]) return 1;
  }
  std::fputs(got[0].c_str(), stdout);
  // The byte 0xFF never occurs in UTF-8; either outcome is printed and leaves the exit status at
  // 0.
  auto bad = analyser->format("\xff\n", "kana");
  std::printf("%s\n", bad ? "accepted" : bad.error().c_str());
  auto unknown = analyser->format("a", "nosuch");
  std::printf("%s\n", unknown ? "accepted" : unknown.error().c_str());
  return 0;
}
