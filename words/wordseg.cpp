// wordseg: reads sentences of records, finds their words, writes them.
#include "words/wordseg.h"

#include <string>

#include "platform/exit.h"
#include "platform/io.h"
#include "platform/process.h"
#include "reading/record.h"
#include "words/messages.h"
#include "words/segmenter.h"

namespace words {
namespace {

// Sentences as super reads them: a word never spans a sentence end, so both stages agree on
// where words may be.
constexpr std::size_t kSentenceRecords = 256;

[[noreturn]] void fatal(std::string_view message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{kExitFatal};
}

}  // namespace

std::optional<formats::WordDictionary> open_word_dictionary() {
  std::vector<std::string> places;
  if (const auto dir = platform::get_env("TBL")) {
    places.push_back(*dir + (dir->empty() || dir->back() != '/' ? "/" : "") + "word.dic");
  }
  places.push_back("word.dic");
  places.push_back(platform::data_dir() + "/word.dic");
  for (const auto& path : places) {
    if (auto dic = formats::WordDictionary::open(path)) return dic;
  }
  return std::nullopt;
}

int run(const std::vector<std::string_view>& given) {
  std::vector<std::string_view> args = given;
  bool stats = false;
  if (args.size() > 1 && args[1] == "--stats") {
    stats = true;
    args.erase(args.begin() + 1);
  }
  const auto dictionary = open_word_dictionary();
  if (!dictionary) fatal(kCantOpenDictionary);

  const std::string in_name = reading::stage_input_name(args);
  std::optional<platform::Reader> in = reading::open_stage_input(args);
  if (!in) fatal(cant_open(in_name));
  // Opening the output truncates it: refused first when it is the input itself.
  if (reading::stage_output_is_input(args, *in)) {
    fatal(output_is_input(reading::stage_output_name(args)));
  }
  std::optional<platform::Writer> out = reading::open_stage_output(args);
  if (!out) fatal(cant_open(args[2]));

  Segmenter segmenter(*dictionary);
  std::vector<reading::MojiBuf> area(kSentenceRecords);
  for (;;) {
    const int n = reading::read_sentence(*in, area);
    if (in->error()) fatal(cant_read(in_name));
    if (n < 0) break;
    const std::span<reading::MojiBuf> sentence(area.data(), static_cast<std::size_t>(n));
    segmenter.segment(sentence);
    reading::write_sentence(*out, sentence);
    if (out->error()) fatal(kWriteError);
  }
  in->close();
  if (!out->close()) fatal(kWriteError);
  if (stats) {
    const Stats& s = segmenter.stats();
    platform::write_stderr("records " + std::to_string(s.records) + ", words " +
                           std::to_string(s.words) + ", dictionary words " +
                           std::to_string(s.dictionary_words) + ", numbers " +
                           std::to_string(s.numbers) + ", long shares " +
                           std::to_string(s.long_shares) + ", cut shares " +
                           std::to_string(s.cut_shares) + "\n");
  }
  return kExitOk;
}

}  // namespace words
