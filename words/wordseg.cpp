// wordseg: reads sentences of records, finds their words, writes them.
#include "words/wordseg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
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

// Sentences are independent, so they are found on several threads at once: the input is cut
// into pieces of whole sentences as bytes, and each thread reads its piece's records, finds
// their words and makes its lines; the pieces go out in the order read.
constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
// A piece with no sentence end of its own in sight stops growing here and is cut by counting
// records (see below).
constexpr std::size_t kLongPieceBytes = std::size_t{1} << 22;

struct Piece {
  std::vector<unsigned char> in, out;
};

// Cuts the input into pieces, each starting where a sentence starts. Every LF ends a record
// line, and a line whose character is "。" or "、" ends a sentence, as does the 256th record of
// one: so an end found in the bytes is one the records read in one pass would have too.
class Cutter {
 public:
  Cutter(platform::Reader& in, const std::string& in_name) : in_(in), in_name_(in_name) {}

  // The next piece; false at the end of the input.
  bool next(std::vector<unsigned char>& piece) {
    piece.clear();
    for (;;) {
      if (pending_.size() >= kPieceBytes || ended_) {
        const std::size_t cut = find_cut();
        if (cut > 0) {
          piece.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(cut));
          pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(cut));
          return true;
        }
        if (ended_) return false;
      }
      read_more();
    }
  }

 private:
  void read_more() {
    const std::span<const unsigned char> ahead = in_.buffered();
    if (in_.error()) fatal(cant_read(in_name_));
    if (ahead.empty()) {
      ended_ = true;
      return;
    }
    // A Ctrl-Z ends text: what follows it is never read.
    const void* z = std::memchr(ahead.data(), kCtrlZ, ahead.size());
    const std::size_t take =
        z == nullptr ? ahead.size() : static_cast<std::size_t>(static_cast<const unsigned char*>(z) - ahead.data());
    pending_.insert(pending_.end(), ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(take));
    in_.consume(ahead.size());
    if (z != nullptr) ended_ = true;
  }

  // How many of the pending bytes make the next piece: up to the last sentence end within a
  // piece's size; everything at the end of the input; 0 when more must be read first.
  std::size_t find_cut() const {
    const std::size_t size = pending_.size();
    if (ended_ && size <= kPieceBytes) return size;
    if (const std::size_t cut = last_stop(std::min(size, kPieceBytes)); cut > 0) return cut;
    if (const std::size_t cut = last_stop(size); cut > 0) return cut;
    if (ended_ || size >= kLongPieceBytes) return counted_cut();
    return 0;
  }

  static bool stop_line(const unsigned char* line, std::size_t length) {
    return length >= 2 && line[0] == 0x81 && (line[1] == 0x42 || line[1] == 0x41);
  }

  // Just past the last line within the first `limit` bytes that holds "。" or "、"; 0 if none.
  std::size_t last_stop(std::size_t limit) const {
    const unsigned char* base = pending_.data();
    std::size_t end = limit;
    // The end of the last whole line within the limit.
    while (end > 0 && base[end - 1] != '\n') --end;
    while (end > 0) {
      const std::size_t lf = end - 1;
      std::size_t start = lf;
      while (start > 0 && base[start - 1] != '\n') --start;
      if (stop_line(base + start, lf - start)) return end;
      end = start;
    }
    return 0;
  }

  // Where a run of text without "。" or "、" is cut: after the last sentence end within the
  // pending bytes (or all of them at the end of the input), counting records from the start.
  std::size_t counted_cut() const {
    const unsigned char* base = pending_.data();
    const std::size_t size = pending_.size();
    std::size_t cut = 0, records = 0, start = 0;
    while (start < size) {
      const void* lf = std::memchr(base + start, '\n', size - start);
      if (lf == nullptr) break;
      const auto end = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - base);
      ++records;
      if (stop_line(base + start, end - start) || records == kSentenceRecords) {
        cut = end + 1;
        records = 0;
      }
      start = end + 1;
    }
    return ended_ ? size : cut;
  }

  static constexpr unsigned char kCtrlZ = 0x1A;
  platform::Reader& in_;
  const std::string& in_name_;
  std::vector<unsigned char> pending_;
  bool ended_ = false;
};

void segment_piece(Segmenter& segmenter, Piece& piece, std::vector<reading::MojiBuf>& area) {
  piece.out.clear();
  platform::Reader in = platform::Reader::over(piece.in, platform::Mode::kText);
  for (;;) {
    const int n = reading::read_sentence(in, area);
    if (n <= 0) break;
    const std::span<reading::MojiBuf> sentence(area.data(), static_cast<std::size_t>(n));
    segmenter.segment(sentence);
    reading::append_sentence(piece.out, sentence);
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
    // Three groups of pieces in turn: while the threads find the words of one, the next is
    // read and the one before is written, so that neither neighbour in a pipe waits on us.
    Cutter cutter(*in, in_name);
    std::array<std::vector<Piece>, 3> groups;
    std::array<std::size_t, 3> filled{};
    for (auto& g : groups) g.resize(jobs);
    std::vector<std::vector<reading::MojiBuf>> areas(jobs, area);
    auto fill = [&](std::size_t g) {
      std::size_t n = 0;
      while (n < jobs && cutter.next(groups[g][n].in)) ++n;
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
          workers.emplace_back(
              [&, j] { segment_piece(segmenters[j], groups[current][j], areas[j]); });
        }
        // The group `next` was written out two turns ago, and that writing was waited for.
        filled[next] = 0;
        if (filled[current] == jobs) fill(next);
      }  // the workers join here
      if (writing.valid()) writing.get();  // a write error comes out here, as ProgramExit
      writing = std::async(std::launch::async, [&, g = current] {
        for (std::size_t j = 0; j < filled[g]; ++j) {
          out->write(groups[g][j].out);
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
