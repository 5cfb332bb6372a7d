// qor's run: each file as a stream of lines, or as blocks of lines on many threads.
#include "front/qor.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "front/messages.h"
#include "front/options.h"
#include "lib/chain.h"
#include "lib/worker.h"
#include "platform/console.h"
#include "platform/io.h"

namespace front {
namespace {

using qor::detail::BadByte;
using qor::detail::InCode;
using qor::detail::Layout;
using qor::detail::OutCode;
using qor::detail::Tables;
using qor::detail::Worker;

// A file is cut into blocks of whole lines of about this size; the threads take them in turn.
// Blocks shrink (to a sixteenth at most) for forms whose text is many times the input, so that
// the results waiting to be written stay near this much each.
constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::size_t kResultBytes = 1 << 18;

std::string_view code_name(InCode c) {
  switch (c) {
    case InCode::kUtf8: return "UTF-8";
    case InCode::kSjis: return "Shift-JIS";
    case InCode::kEucjp: return "EUC-JP";
  }
  return "";
}

std::string_view code_name(OutCode c) {
  switch (c) {
    case OutCode::kUtf8: return "UTF-8";
    case OutCode::kSjis: return "Shift-JIS";
    case OutCode::kEucjp: return "EUC-JP";
  }
  return "";
}

// Without -o: UTF-8, but a terminal gets its locale's charset.
OutCode default_output() {
  const auto charset = platform::terminal_charset(1);
  if (!charset) return OutCode::kUtf8;
  std::string name;
  for (const char c : *charset) {
    if (c != '-' && c != '_') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (name == "SJIS" || name == "SHIFTJIS" || name == "CP932" || name == "WINDOWS31J") {
    return OutCode::kSjis;
  }
  if (name == "EUCJP" || name == "EUCJPMS") return OutCode::kEucjp;
  return OutCode::kUtf8;
}

// auto: UTF-8 when the first line holding a byte above 0x7F is valid UTF-8, else Shift-JIS.
// None while no such line has been seen: ASCII reads the same either way.
std::optional<InCode> detect(std::string_view text) {
  const auto high = std::find_if(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (high == text.end()) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(high - text.begin());
  const std::size_t start = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  return qor::detail::valid_utf8(text.substr(start, end - start)) ? InCode::kUtf8 : InCode::kSjis;
}

// One block of lines and, once a thread has run it, its result.
struct Job {
  std::string text;
  std::size_t in_bytes = 0;
  InCode code = InCode::kUtf8;
  long first_line = 1;
  std::string out;
  std::optional<BadByte> bad;
  unsigned long replaced = 0;
  bool done = false;
};

// N threads, each with its own chain, taking blocks in the order they come.
class Pool {
 public:
  Pool(const Tables& tables, const Layout& layout, unsigned threads, const std::string& label)
      : label_(label) {
    for (unsigned t = 0; t < threads; ++t) {
      threads_.emplace_back([this, &tables, layout] { serve(tables, layout); });
    }
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wanted_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  void set_label(const std::string& label) { label_ = label; }  // between files only

  std::shared_ptr<Job> submit(std::shared_ptr<Job> job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(job);
    }
    wanted_.notify_one();
    return job;
  }
  void wait(const Job& job) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
  }

 private:
  void serve(const Tables& tables, const Layout& layout) {
    Worker worker(tables, layout);
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = queue_.front();
        queue_.pop_front();
      }
      const unsigned long before = worker.replaced();
      job->bad = worker.lines(job->text, job->code, job->first_line, label_, job->out);
      job->replaced = worker.replaced() - before;
      job->text = std::string();
      {
        std::lock_guard lock(mutex_);
        job->done = true;
      }
      finished_.notify_all();
    }
  }

  std::string label_;
  std::mutex mutex_;
  std::condition_variable wanted_, finished_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

class Run {
 public:
  Run(const Settings& s, const Tables& tables, const Layout& layout)
      : settings_(s),
        tables_(tables),
        layout_(layout),
        out_(platform::Writer::standard_output(platform::Mode::kBinary)),
        worker_(tables, layout),
        label_files_(s.files.size() > 1) {}

  int go() {
    if (!settings_.chunk || settings_.chunk->head) write(worker_.head());
    for (const std::string& name : settings_.files) {
      file(name);
      if (out_.error()) break;
    }
    if (!settings_.chunk || settings_.chunk->foot) write(worker_.tail());
    if (!out_.close() || out_.error()) {
      platform::write_stderr(kCantWrite);
      return kExitFatal;
    }
    if (replaced_ > 0 && layout_.code != OutCode::kUtf8) {
      platform::write_stderr(front::replaced(replaced_, code_name(layout_.code)));
    }
    return status_;
  }

 private:
  void write(std::string_view text) {
    out_.write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
  }

  void file(const std::string& name) {
    const bool standard = name == "-";
    std::optional<platform::Reader> in;
    if (standard) {
      in = platform::Reader::standard_input(platform::Mode::kBinary);
    } else {
      in = platform::Reader::open(name, platform::Mode::kBinary);
      if (!in || (settings_.chunk && !in->seek(settings_.chunk->offset))) {
        platform::write_stderr(cant_open(name, errno));
        status_ = kExitFatal;
        return;
      }
    }
    shown_ = standard ? "standard input" : name;
    label_ = label_files_ ? (standard ? std::string("-") : name) : std::string();
    code_ = settings_.input;
    // By default one thread fewer than the cores: this one reads the file and writes the
    // results, and a core of its own keeps the others fed.
    const unsigned cores = std::thread::hardware_concurrency();
    // Markup a line leaves open goes on in the next (a style sheet in a page's head), and an
    // e-book's ruby reads its word in the lines after: a file's lines are read in order, on
    // this thread.
    const unsigned jobs = layout_.markup || layout_.ruby ? 1u
                          : settings_.jobs != 0 ? settings_.jobs
                                                : std::max(1u, cores > 2 ? cores - 1 : cores);
    worker_.new_text();
    const bool ok = platform::is_regular_file(in->fd()) ? blocks(*in, jobs) : stream(*in);
    if (ok && in->error()) {
      platform::write_stderr(cant_read(shown_));
      status_ = kExitFatal;
    }
    if (!standard) in->close();
  }

  // A UTF-8 file may start with the byte order mark that editors on Windows write (subtitle
  // and e-book files often do): it marks the charset and is no character of the text, so it
  // is dropped from the file's first line rather than read as a symbol (and written as 〓 in
  // Shift-JIS). Byte offsets in messages stay those of the file. Under -i sjis or eucjp the
  // bytes are no mark, and invalid there as anywhere.
  void drop_byte_order_mark(std::string& text, long long& offset) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (offset != 0 || (settings_.input && *settings_.input != InCode::kUtf8) ||
        !text.starts_with(kMark)) {
      return;
    }
    text.erase(0, kMark.size());
    offset = static_cast<long long>(kMark.size());
    code_ = InCode::kUtf8;  // under auto, the mark says which charset the file is in
  }

  // The code of a piece of the file, deciding it on the first byte above 0x7F under auto.
  InCode code_for(std::string_view text) {
    if (!code_) code_ = detect(text);
    return code_.value_or(InCode::kUtf8);
  }

  void invalid(const BadByte& bad, long long base, InCode code) {
    platform::write_stderr(invalid_bytes(shown_, code_name(code), bad.line,
                                         base + static_cast<long long>(bad.offset)));
    status_ = kExitFatal;
  }

  // A pipe or a terminal: line by line, and whatever is written goes out before the next
  // read may wait.
  bool stream(platform::Reader& in) {
    std::string line, out;
    long number = 1;
    long long offset = 0;  // of the line's first byte
    for (;;) {
      if (in.available() == 0 && !out_.flush()) return false;
      const std::span<const unsigned char> ahead = in.buffered();
      if (ahead.empty()) break;
      const void* lf = std::memchr(ahead.data(), '\n', ahead.size());
      const std::size_t take =
          lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - ahead.data()) + 1
             : ahead.size();
      line.append(reinterpret_cast<const char*>(ahead.data()), take);
      in.consume(take);
      if (lf && !one_line(line, number, offset, out)) return false;
      if (lf) line.clear();
    }
    if (!line.empty() && !one_line(line, number, offset, out)) return false;
    return true;
  }

  bool one_line(std::string& text, long& number, long long& offset, std::string& out) {
    drop_byte_order_mark(text, offset);
    const InCode code = code_for(text);
    out.clear();
    if (const auto bad = worker_.lines(text, code, number, label_, out)) {
      write(out);
      invalid(*bad, offset, code);
      return false;
    }
    write(out);
    ++number;
    offset += static_cast<long long>(text.size());
    return !out_.error();
  }

  // A regular file: blocks of whole lines, run here or on the pool's threads, written in
  // the order of the file.
  bool blocks(platform::Reader& in, unsigned jobs) {
    // The threads start with the second block: a file of one block (a line typed into a file,
    // a short note) is done here before they could have started.
    std::unique_ptr<Pool> pool;
    std::deque<std::pair<std::shared_ptr<Job>, long long>> flying;  // job, offset of its text
    bool failed = false;
    std::size_t block_bytes = kBlockBytes / 16;  // until the first result shows the growth
    auto land = [&](Job& job, long long base) {
      if (failed) return;
      if (job.in_bytes > 0 && !job.out.empty()) {
        const std::size_t fit = kResultBytes / std::max<std::size_t>(1, job.out.size() / job.in_bytes);
        block_bytes = std::clamp(fit, kBlockBytes / 16, kBlockBytes);
      }
      write(job.out);
      replaced_ += job.replaced;
      if (job.bad) {
        invalid(*job.bad, base, job.code);
        failed = true;
      }
    };
    auto drain_one = [&] {
      auto [job, base] = flying.front();
      flying.pop_front();
      pool->wait(*job);
      land(*job, base);
    };

    std::string pending;
    std::size_t searched = 0;  // the first bytes of `pending`, known to hold no line end
    long number = settings_.chunk ? settings_.chunk->first_line : 1;
    long long offset = settings_.chunk ? settings_.chunk->offset : 0;
    // A chunk ends where qorpar's cut is: the bytes past it are another job's.
    long long left = settings_.chunk ? settings_.chunk->length : -1;
    auto dispatch = [&](std::string text) {
      drop_byte_order_mark(text, offset);
      auto job = std::make_shared<Job>();
      job->code = code_for(text);
      job->first_line = number;
      // Counted in pieces of 255 bytes into a byte, which the compiler makes vector code of
      // sixteen or more bytes a step (a wider count would widen every step).
      long lines = 0;
      for (std::size_t i = 0; i < text.size();) {
        const std::size_t stop = std::min(text.size(), i + 255);
        unsigned char part = 0;
        for (; i < stop; ++i) part = static_cast<unsigned char>(part + (text[i] == '\n'));
        lines += part;
      }
      number += lines;
      const long long base = offset;
      offset += static_cast<long long>(text.size());
      job->in_bytes = text.size();
      job->text = std::move(text);
      if (!pool) {
        const unsigned long before = worker_.replaced();
        job->bad = worker_.lines(job->text, job->code, job->first_line, label_, job->out);
        job->replaced = worker_.replaced() - before;
        land(*job, base);
        return;
      }
      flying.emplace_back(pool->submit(job), base);
      while (flying.size() >= 2 * std::size_t{jobs}) drain_one();
    };
    while (!failed && !out_.error()) {
      const std::span<const unsigned char> ahead = in.buffered();
      if (ahead.empty()) break;
      // Up to a block; a line longer than a block takes all that is read, so that it grows
      // by the reader's buffer and not by a byte.
      std::size_t take =
          std::min(ahead.size(), pending.size() < block_bytes ? block_bytes - pending.size() : ahead.size());
      if (left >= 0) {
        if (left == 0) break;
        take = std::min<std::size_t>(take, static_cast<std::size_t>(left));
        left -= static_cast<long long>(take);
      }
      pending.append(reinterpret_cast<const char*>(ahead.data()), take);
      in.consume(take);
      if (pending.size() < block_bytes) continue;
      // The last line end, looked for only in what no look has seen: a long line is searched
      // once, not again at each piece it grows by.
      std::size_t cut = std::string_view(pending).substr(searched).rfind('\n');
      if (cut == std::string::npos) {  // one long line: it grows until it ends
        searched = pending.size();
        continue;
      }
      cut += searched;
      std::string rest = pending.substr(cut + 1);
      pending.resize(cut + 1);
      dispatch(std::move(pending));
      if (!pool && jobs > 1) pool = std::make_unique<Pool>(tables_, layout_, jobs, label_);
      pending = std::move(rest);
      searched = pending.size();  // what follows the last line end holds none
    }
    if (!failed && !out_.error() && !pending.empty()) dispatch(std::move(pending));
    while (!flying.empty()) drain_one();
    return !failed;
  }

  const Settings& settings_;
  const Tables& tables_;
  Layout layout_;
  platform::Writer out_;
  Worker worker_;
  bool label_files_;
  std::string shown_, label_;
  std::optional<InCode> code_;
  unsigned long replaced_ = 0;
  int status_ = kExitOk;
};

}  // namespace

int run(const std::vector<std::string_view>& args) {
  const Parsed parsed = parse(args);
  if (!parsed.settings) {
    if (parsed.to_stdout) {
      platform::Writer out = platform::Writer::standard_output(platform::Mode::kBinary);
      out.write(parsed.text);
      if (!out.close()) {
        platform::write_stderr(kCantWrite);  // a --help that went nowhere says so
        return kExitFatal;
      }
      return kExitOk;
    }
    platform::write_stderr(parsed.text);
    return parsed.status;
  }
  const Settings& s = *parsed.settings;
  qor::detail::TableOptions options;
  options.words = s.words;
  options.user_dictionary = s.user_dictionary;
  const qor::detail::Loaded loaded = qor::detail::load_tables(options);
  if (!loaded.tables) {
    platform::write_stderr(cant_load(loaded.error));
    return kExitFatal;
  }
  Layout layout;
  layout.form = s.form;
  layout.romaji = s.romaji;
  layout.ruby = s.aozora;
  layout.markup = s.markup;
  std::optional<output::Grades> grades;
  if (s.level != 0) {
    std::string why;
    grades = qor::detail::load_grades(&why);
    if (!grades) {
      platform::write_stderr(cant_load(why));
      return kExitFatal;
    }
    layout.level = s.level;
    layout.grades = &*grades;
  }
  layout.code = output::always_utf8(s.form) ? OutCode::kUtf8 : s.output.value_or(default_output());
  Run run(s, *loaded.tables, layout);
  return run.go();
}

}  // namespace front
