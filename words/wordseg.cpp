// wordseg: reads sentences of records, finds their words, writes them.
#include "words/wordseg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/exit.h"
#include "platform/io.h"
#include "platform/process.h"
#include "formats/record.h"
#include "words/messages.h"
#include "words/pieces.h"
#include "words/segmenter.h"
#include "words/user_dictionary.h"

namespace words {
namespace {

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

// Sentences are independent, so they are found on several threads at once: the input is cut
// into pieces of whole sentences as bytes, and each thread reads its piece's records, finds
// their words and makes its lines; the pieces go out in the order read. A piece of 128 KiB
// keeps the ring's memory (two pieces a thread, in and out) well below the mapped
// dictionary's; twice that was a few percent faster and took 11 MiB more on 15 cores.
constexpr std::size_t kPieceBytes = std::size_t{1} << 17;

struct Piece {
  std::vector<unsigned char> in, out;
};

// Each sentence is read with the last two characters of the one before, from which a number
// at its start may go on (二、 / 三日: see Segmenter::segment()); a piece starts after no
// range's beginning (see Cutter).
void segment_piece(Segmenter& segmenter, Piece& piece, std::vector<reading::MojiBuf>& area) {
  piece.out.clear();
  platform::Reader in = platform::Reader::over(piece.in, platform::Mode::kText);
  formats::Codes before;
  for (;;) {
    const int n = reading::read_sentence(in, area);
    if (n <= 0) break;
    const std::span<reading::MojiBuf> sentence(area.data(), static_cast<std::size_t>(n));
    segmenter.segment(sentence, Segmenter::kana_text(sentence), {}, before);
    Segmenter::tail(sentence, before);
    reading::append_sentence(piece.out, sentence);
  }
}

// Pieces go round a ring: read in order on this thread, their words found by whichever
// thread is free, written in order by a thread of their own. No thread waits for the slowest
// of a group, and the ring bounds the memory held.
void run_threads(Cutter& cutter, const std::string& in_name, std::vector<Segmenter>& segmenters,
                 platform::Writer& out) {
  struct Slot {
    Piece piece;
    bool ready = false;  // its words are found and it waits to be written
  };
  std::vector<Slot> ring(2 * segmenters.size());
  const std::size_t size = ring.size();
  std::mutex mutex;
  std::condition_variable changed;
  // Pieces read, taken by a thread and written so far; the input's end; a failure anywhere.
  std::size_t read = 0, taken = 0, written = 0;
  bool ended = false, failed = false, write_failed = false;

  auto find_words = [&](Segmenter& segmenter) {
    std::vector<reading::MojiBuf> area(kSentenceRecords);
    for (;;) {
      std::size_t piece = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return taken < read || ended || failed; });
        if (failed || taken == read) return;
        piece = taken++;
      }
      Slot& slot = ring[piece % size];
      segment_piece(segmenter, slot.piece, area);
      {
        std::lock_guard lock(mutex);
        slot.ready = true;
      }
      changed.notify_all();
    }
  };
  auto write = [&] {
    for (;;) {
      Slot* slot = nullptr;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
          return failed || (ended && written == read) ||
                 (written < read && ring[written % size].ready);
        });
        if (failed || written == read) return;
        slot = &ring[written % size];
      }
      out.write(slot->piece.out);
      const bool bad = out.error();
      {
        std::lock_guard lock(mutex);
        slot->ready = false;
        ++written;
        if (bad) write_failed = failed = true;
      }
      changed.notify_all();
      if (bad) return;
    }
  };
  auto stop = [&](bool failure) {
    {
      std::lock_guard lock(mutex);
      ended = true;
      failed = failed || failure;
    }
    changed.notify_all();
  };

  std::vector<std::jthread> threads;
  for (Segmenter& segmenter : segmenters) threads.emplace_back(find_words, std::ref(segmenter));
  threads.emplace_back(write);
  try {
    for (;;) {
      std::size_t piece = 0;
      {
        std::unique_lock lock(mutex);
        // A slot is free once the piece that held it before is written.
        changed.wait(lock, [&] { return read - written < size || failed; });
        if (failed) break;
        piece = read;
      }
      if (!cutter.next(ring[piece % size].piece.in)) {
        if (cutter.read_failed()) fatal(cant_read(in_name));
        break;
      }
      {
        std::lock_guard lock(mutex);
        ++read;
      }
      changed.notify_all();
    }
  } catch (...) {
    stop(true);
    threads.clear();  // joins them
    throw;
  }
  stop(false);
  threads.clear();
  if (write_failed) fatal(kWriteError);
}

}  // namespace

int run(const std::vector<std::string_view>& given) {
  std::vector<std::string_view> args = given;
  bool stats = false;
  std::size_t jobs = 0;  // 0: as many as suit the input (see below)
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
  if (jobs == 0) {
    // A file: every core but one, which reads the input and cuts it. A pipe: wordseg is one
    // stage of a chain whose other stages run beside it, so it leaves them half the cores.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted =
        platform::is_regular_file(in->fd()) ? (cores > 2 ? cores - 1 : cores) : (cores + 1) / 2;
    jobs = std::clamp<std::size_t>(wanted, 1, 16);
  }

  std::vector<Segmenter> segmenters;
  for (std::size_t j = 0; j < jobs; ++j) {
    segmenters.emplace_back(*dictionary, user ? &user->dictionary() : nullptr);
  }
  std::vector<reading::MojiBuf> area(kSentenceRecords);
  if (jobs == 1) {
    formats::Codes before;
    for (;;) {
      const int n = reading::read_sentence(*in, area);
      if (in->error()) fatal(cant_read(in_name));
      if (n < 0) break;
      const std::span<reading::MojiBuf> sentence(area.data(), static_cast<std::size_t>(n));
      segmenters[0].segment(sentence, Segmenter::kana_text(sentence), {}, before);
      Segmenter::tail(sentence, before);
      reading::write_sentence(*out, sentence);
      if (out->error()) fatal(kWriteError);
    }
  } else {
    Cutter cutter(*in, kPieceBytes);
    run_threads(cutter, in_name, segmenters, *out);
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
