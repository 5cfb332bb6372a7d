// wordseg: reads sentences of records, finds their words, writes them.
#include "words/wordseg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <future>
#include <string>
#include <thread>

#include "platform/exit.h"
#include "platform/io.h"
#include "platform/process.h"
#include "formats/record.h"
#include "words/messages.h"
#include "words/segmenter.h"
#include "words/user_dictionary.h"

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

namespace {

// Sentences are independent, so they are found on several threads at once: the input is read
// in batches of whole sentences, one batch a thread, and written back in the order read.
constexpr std::size_t kBatchRecords = 32768;

struct Batch {
  std::vector<reading::MojiBuf> records;
  std::vector<std::size_t> ends;  // where each sentence ends in `records`
};

// Fills the batch with whole sentences; false when the input has ended and nothing was read.
bool read_batch(platform::Reader& in, const std::string& in_name, Batch& batch,
                std::vector<reading::MojiBuf>& area) {
  batch.records.clear();
  batch.ends.clear();
  bool any = false;
  while (batch.records.size() < kBatchRecords) {
    const int n = reading::read_sentence(in, area);
    if (in.error()) fatal(cant_read(in_name));
    if (n < 0) break;
    any = true;
    batch.records.insert(batch.records.end(), area.begin(), area.begin() + n);
    batch.ends.push_back(batch.records.size());
  }
  return any;
}

void segment_batch(Segmenter& segmenter, Batch& batch) {
  std::size_t begin = 0;
  for (const std::size_t end : batch.ends) {
    segmenter.segment(std::span<reading::MojiBuf>(batch.records).subspan(begin, end - begin));
    begin = end;
  }
}

}  // namespace

int run(const std::vector<std::string_view>& given) {
  std::vector<std::string_view> args = given;
  bool stats = false;
  std::size_t jobs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
  for (bool more = true; more && args.size() > 1;) {
    more = false;
    if (args[1] == "--stats") {
      stats = true;
      args.erase(args.begin() + 1);
      more = true;
    } else if (args[1] == "-j" && args.size() > 2) {
      const std::string_view n = args[2];
      std::size_t value = 0;
      const auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), value);
      if (err != std::errc{} || end != n.data() + n.size() || value == 0 || value > 256) {
        fatal(bad_jobs(n));
      }
      jobs = value;
      args.erase(args.begin() + 1, args.begin() + 3);
      more = true;
    }
  }
  const auto dictionary = open_word_dictionary();
  if (!dictionary) fatal(kCantOpenDictionary);

  // The user's words, read before any file is opened, so a mistake in them leaves no output behind.
  std::optional<CompiledUserDictionary> user;
  if (const auto path = platform::get_env("QORUSERDIC"); path && !path->empty()) {
    try {
      user = CompiledUserDictionary::load(*path, dictionary_aligner(*dictionary));
    } catch (const UserDictionaryError& e) {
      fatal("wordseg: " + std::string(e.what()) + "\n");
    }
  }
  const std::string in_name = reading::stage_input_name(args);
  std::optional<platform::Reader> in = reading::open_stage_input(args);
  if (!in) fatal(cant_open(in_name));
  // Opening the output truncates it: refused first when it is the input itself.
  if (reading::stage_output_is_input(args, *in)) {
    fatal(output_is_input(reading::stage_output_name(args)));
  }
  std::optional<platform::Writer> out = reading::open_stage_output(args);
  if (!out) fatal(cant_open(args[2]));
  // Typed records are answered sentence by sentence.
  if (in->is_terminal()) jobs = 1;

  std::vector<Segmenter> segmenters;
  for (std::size_t j = 0; j < jobs; ++j) {
    segmenters.emplace_back(*dictionary, user ? &user->dictionary() : nullptr);
  }
  std::vector<reading::MojiBuf> area(kSentenceRecords);
  if (jobs == 1) {
    for (;;) {
      const int n = reading::read_sentence(*in, area);
      if (in->error()) fatal(cant_read(in_name));
      if (n < 0) break;
      const std::span<reading::MojiBuf> sentence(area.data(), static_cast<std::size_t>(n));
      segmenters[0].segment(sentence);
      reading::write_sentence(*out, sentence);
      if (out->error()) fatal(kWriteError);
    }
  } else {
    // Three groups of batches in turn: while the threads find the words of one, the next is
    // read and the one before is written, so that neither neighbour in a pipe waits on us.
    std::array<std::vector<Batch>, 3> groups;
    std::array<std::size_t, 3> filled{};
    for (auto& g : groups) g.resize(jobs);
    auto fill = [&](std::size_t g) {
      std::size_t n = 0;
      while (n < jobs && read_batch(*in, in_name, groups[g][n], area)) ++n;
      filled[g] = n;
    };
    std::future<void> writing;  // the group before, on its way out in input order
    std::size_t current = 0;
    fill(current);
    while (filled[current] > 0) {
      const std::size_t next = (current + 1) % 3;
      {
        std::vector<std::jthread> workers;
        for (std::size_t j = 0; j < filled[current]; ++j) {
          workers.emplace_back([&, j] { segment_batch(segmenters[j], groups[current][j]); });
        }
        // The group `next` was written out two turns ago, and that writing was waited for.
        filled[next] = 0;
        if (filled[current] == jobs) fill(next);
      }  // the workers join here
      if (writing.valid()) writing.get();  // a write error comes out here, as ProgramExit
      writing = std::async(std::launch::async, [&, g = current] {
        for (std::size_t j = 0; j < filled[g]; ++j) {
          reading::write_sentence(*out, groups[g][j].records);
          if (out->error()) fatal(kWriteError);
        }
      });
      current = next;
    }
    if (writing.valid()) writing.get();
  }
  in->close();
  if (!out->close()) fatal(kWriteError);
  if (stats) {
    Stats s;
    for (const Segmenter& g : segmenters) s += g.stats();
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
