// qorpar's three modes: the main run, --split and the per-chunk worker --chunk.
//
// The records of vemlit, super and melko2 for a chunk that was cut at a safe place (see
// chunker.h) are exactly the records of that stretch of the whole text, so the chunks'
// records, joined in order, are the records of the whole text. output is not cut: it may
// carry state across sentences (line breaks, headers), so one output reads the joined
// records and the result is the serial qorout result byte for byte.
#include "scale/qorpar.h"

#include <algorithm>
#include <string>
#include <thread>

#include "output/output.h"
#include "platform/child.h"
#include "platform/interrupt.h"
#include "platform/io.h"
#include "platform/process.h"
#include "scale/chunker.h"
#include "scale/messages.h"

namespace scale {
namespace {

constexpr std::int64_t kDefaultBlock = 1 << 20;
constexpr std::int64_t kSmallestBlock = 64 << 10;
constexpr std::size_t kCopyBuffer = 1 << 16;
constexpr unsigned char kSeparator = 0x1A;
constexpr std::int64_t kProgressStep = 1 << 20;  // Ctrl-Z ends a text, so none is left inside one

struct Options {
  std::optional<std::string> jobs;
  std::optional<std::int64_t> block;
  std::vector<std::string> sshlogins;
  bool pipe = false;
  bool split = false;
  std::vector<std::string> paths;
};

// A plain decimal count, 0 included.
std::optional<std::int64_t> parse_count(std::string_view text) {
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > (std::int64_t{1} << 50)) {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return text.empty() ? std::nullopt : std::optional(value);
}

struct Usage {
  std::string message;
};

// Takes the value of an option given as "-x VALUE", "--long VALUE" or "--long=VALUE".
bool option_value(const std::vector<std::string_view>& args, std::size_t& i,
                  std::string_view shorter, std::string_view longer, std::string& value) {
  const std::string_view a = args[i];
  if (a == shorter || a == longer) {
    if (i + 1 >= args.size()) {
      throw Usage{"option " + std::string(a) + " needs a value"};
    }
    value = std::string(args[++i]);
    return true;
  }
  if (a.size() > longer.size() && a.substr(0, longer.size()) == longer && a[longer.size()] == '=') {
    value = std::string(a.substr(longer.size() + 1));
    return true;
  }
  return false;
}

Options parse(const std::vector<std::string_view>& args) {
  Options o;
  bool only_paths = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    std::string value;
    if (only_paths || a.empty() || a[0] != '-') {
      o.paths.emplace_back(a);
    } else if (a == "--") {
      only_paths = true;
    } else if (option_value(args, i, "-j", "--jobs", value)) {
      o.jobs = value;
    } else if (option_value(args, i, "-b", "--block", value)) {
      o.block = parse_size(value);
      if (!o.block) {
        throw Usage{"bad block size " + value};
      }
    } else if (option_value(args, i, "-S", "--sshlogin", value)) {
      o.sshlogins.push_back(value);
    } else if (a == "--pipe") {
      o.pipe = true;
    } else if (a == "--split") {
      o.split = true;
    } else {
      throw Usage{"unknown option " + std::string(a)};
    }
  }
  if (o.paths.size() > 2 || (o.split && o.paths.size() > 1)) {
    throw Usage{"too many arguments"};
  }
  return o;
}

bool is_console(const std::vector<std::string>& paths, std::size_t i) {
  return paths.size() <= i || platform::is_console_name(paths[i]);
}

// Fills `buf` from the reader; the number of bytes, 0 at the end.
std::size_t read_block(platform::Reader& in, unsigned char* buf, std::size_t capacity) {
  std::size_t n = 0;
  for (int c = 0; n < capacity && (c = in.get()) >= 0;) {
    buf[n++] = static_cast<unsigned char>(c);
  }
  return n;
}

std::optional<platform::Reader> open_input(const Options& o) {
  if (is_console(o.paths, 0)) {
    return platform::Reader::standard_input(platform::Mode::kBinary);
  }
  auto in = platform::Reader::open(o.paths[0], platform::Mode::kBinary);
  if (!in) {
    platform::write_stderr(cant_open(o.paths[0]));
  }
  return in;
}

// --split: the chunks as "offset length" lines.
int split(const Options& o) {
  auto in = open_input(o);
  if (!in) {
    return kExitFailed;
  }
  Chunker chunker(o.block.value_or(kDefaultBlock));
  auto out = platform::Writer::standard_output(platform::Mode::kBinary);
  std::vector<std::int64_t> boundaries;
  std::vector<unsigned char> buf(kCopyBuffer);
  std::int64_t begin = 0;
  auto line = [&](std::int64_t end) {
    out.write(std::to_string(begin) + " " + std::to_string(end - begin) + "\n");
    begin = end;
  };
  while (!chunker.ended()) {
    const std::size_t n = read_block(*in, buf.data(), buf.size());
    if (n == 0) {
      break;
    }
    chunker.feed(std::span(buf.data(), n), boundaries);
    std::for_each(boundaries.begin(), boundaries.end(), line);
    boundaries.clear();
  }
  if (chunker.text_end() > begin) {
    line(chunker.text_end());
  }
  if (in->error()) {
    platform::write_stderr(cant_open(o.paths.empty() ? "con" : o.paths[0]));
    return kExitFailed;
  }
  return out.close() ? kExitOk : kExitFailed;
}

// Copies `length` bytes from `offset` of `path` into `fd`.
bool copy_range(const std::string& path, std::int64_t offset, std::int64_t length, int fd) {
  auto in = platform::Reader::open(path, platform::Mode::kBinary);
  if (!in || !in->seek(offset)) {
    platform::write_stderr(cant_open(path));
    return false;
  }
  std::vector<unsigned char> buf(kCopyBuffer);
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyBuffer));
    const std::size_t n = read_block(*in, buf.data(), want);
    if (n == 0) {
      if (platform::termination_signal() == 0) {  // a signal cut the read short: no fault
        platform::write_stderr(cant_open(path));
      }
      return false;
    }
    if (!platform::write_all(fd, buf.data(), n)) {
      return false;  // the stage stopped reading; its own status tells why
    }
    length -= static_cast<std::int64_t>(n);
  }
  return true;
}

// Shows what a failed stage said. Most of the stages' messages have no line end, which on a
// screen shared with parallel's own notes would run into the next one, so one is added.
void show_file(int fd) {
  auto in = platform::Reader(fd, platform::Mode::kBinary, false);
  in.seek(0);
  if (const auto text = in.read_all(); text && !text->empty()) {
    platform::write_stderr(*text);
    if (text->back() != '\n') {
      platform::write_stderr("\n");
    }
  }
}

// --chunk [FILE OFFSET LENGTH]: vemlit | super | melko2 from standard input (or the byte
// range of FILE) to standard output. What the stages say on standard error is kept and
// shown only when one of them fails, so that progress counters of many jobs don't mix.
int chunk(const std::vector<std::string_view>& args) {
  std::optional<std::string> file;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  if (args.size() == 5) {
    file = std::string(args[2]);
    offset = parse_count(args[3]).value_or(-1);
    length = parse_count(args[4]).value_or(-1);
    if (offset < 0 || length < 0) {
      platform::write_stderr(bad_option("bad chunk range"));
      return kExitFailed;
    }
  } else if (args.size() != 2) {
    platform::write_stderr(bad_option("--chunk takes FILE OFFSET LENGTH or nothing"));
    return kExitFailed;
  }
  platform::ignore_broken_pipe();
  platform::forward_termination_signals();
  constexpr std::string_view kStages[] = {"vemlit", "super", "melko2"};
  const std::string own_dir = platform::self_dir();
  const std::string path_list = platform::search_path();

  std::optional<platform::Pipe> feed;
  if (file) {
    feed = platform::make_pipe();
  }
  int next_in = file ? (feed ? feed->read : -1) : 0;
  int pids[3] = {-1, -1, -1};
  int errs[3] = {-1, -1, -1};
  bool started = next_in >= 0;
  for (std::size_t s = 0; s < 3 && started; ++s) {
    const auto program = platform::find_program(kStages[s], own_dir, path_list);
    std::optional<platform::Pipe> link;
    if (s < 2) {
      link = platform::make_pipe();
    }
    errs[s] = platform::anonymous_file();
    std::optional<int> pid;
    if (program && (s == 2 || link) && errs[s] >= 0) {
      pid = platform::start_program(*program, {" "}, {next_in, s < 2 ? link->write : 1, errs[s]});
    }
    if (next_in != 0) {
      platform::close_fd(next_in);
    }
    if (link) {
      platform::close_fd(link->write);
      next_in = link->read;
    }
    if (!pid) {
      platform::write_stderr(cant_execute(kStages[s]));
      if (link) {
        platform::close_fd(link->read);
      }
      started = false;
      break;
    }
    pids[s] = *pid;
  }
  bool fed = true;
  if (feed) {
    fed = started && copy_range(*file, offset, length, feed->write);
    platform::close_fd(feed->write);
  }
  bool ok = started && fed;
  for (std::size_t s = 0; s < 3; ++s) {
    if (pids[s] >= 0 && platform::wait_program(pids[s]) != 0) {
      ok = false;
      show_file(errs[s]);
    }
    platform::close_fd(errs[s]);
  }
  if (platform::termination_signal() != 0) {
    platform::die_by_signal(platform::termination_signal());
  }
  return ok ? kExitOk : kExitFailed;
}

std::int64_t default_block(std::int64_t size, const Options& o) {
  if (!o.pipe && o.sshlogins.empty() && size > 0) {
    // Several chunks per job slot even out the work of slots that finish early.
    const std::int64_t slots = std::max<unsigned>(1, std::thread::hardware_concurrency());
    return std::clamp(size / (4 * slots), kSmallestBlock, kDefaultBlock);
  }
  return kDefaultBlock;
}

// Passes parallel's standard error on, without its notes that a record was longer than the
// block: a chunk runs on to the next safe cut by design, so that is no news to the user.
void relay_stderr(int fd) {
  constexpr std::string_view kGrowNote = "parallel: Warning: A record was longer than ";
  std::string piece;
  auto pass = [&] {
    if (piece.compare(0, kGrowNote.size(), kGrowNote) != 0) {
      platform::write_stderr(piece);
    }
    piece.clear();
  };
  auto in = platform::Reader(fd, platform::Mode::kBinary, true);
  for (int c = 0; (c = in.get()) >= 0;) {
    piece += static_cast<char>(c);
    if (c == '\n' || c == '\r') {
      pass();  // progress bars end their pieces in CR: show them at once
    }
  }
  pass();
}

int analyse(const Options& o) {
  platform::forward_termination_signals();
  const std::string input_name = is_console(o.paths, 0) ? "con" : o.paths[0];
  const std::string output_name = is_console(o.paths, 1) ? "con" : o.paths[1];
  // What output would refuse only after the whole text had gone through the chunks.
  if (const auto refusal = output::refusal_before_run(output_name)) {
    platform::write_stderr(*refusal);
    return kExitFailed;
  }
  auto in = open_input(o);
  if (!in) {
    return kExitFailed;
  }
  // output creates its file while the input is still being read: it must not be the input.
  if (is_console(o.paths, 1)
          ? platform::is_same_file(*in, platform::Writer::standard_output(platform::Mode::kBinary))
          : platform::is_same_file(*in, output_name)) {
    platform::write_stderr(output_is_input(output_name));
    return kExitFailed;
  }
  const std::optional<std::int64_t> size =
      is_console(o.paths, 0) ? std::nullopt : platform::regular_file_size(o.paths[0]);
  const std::int64_t total = size ? *size : -1;  // for the progress line; -1 when unknown
  const bool by_range = total >= 0 && !o.pipe && o.sshlogins.empty();
  const std::int64_t block = o.block.value_or(default_block(std::max<std::int64_t>(total, 0), o));

  const std::string own_dir = platform::self_dir();
  const std::string path_list = platform::search_path();
  const auto parallel = platform::find_program("parallel", "", path_list);
  if (!parallel) {
    platform::write_stderr(kNoParallel);
    return kExitFailed;
  }
  const auto output = platform::find_program("output", own_dir, path_list);
  if (!output) {
    platform::write_stderr(cant_execute("output"));
    return kExitFailed;
  }

  std::vector<std::string> argv = {"parallel", "--keep-order", "--halt", "now,fail=1"};
  if (o.jobs) {
    argv.insert(argv.end(), {"--jobs", *o.jobs});
  }
  for (const std::string& login : o.sshlogins) {
    argv.insert(argv.end(), {"--sshlogin", login});
  }
  if (!o.sshlogins.empty() && platform::get_env("TBL")) {
    argv.insert(argv.end(), {"--env", "TBL"});
  }
  // Progress only where a person waits: parallel's bar for file ranges (it cannot show one
  // for --pipe), else the bytes handed to parallel so far.
  const bool show_progress = platform::is_terminal(2);
  if (show_progress && by_range) {
    argv.push_back("--bar");
  }
  if (by_range) {
    argv.insert(argv.end(), {"-0", "-N3", "qorpar", "--chunk", "{1}", "{2}", "{3}"});
  } else {
    argv.insert(argv.end(),
                {"--pipe", "--block", std::to_string(block), "--recend",
                 std::string(1, static_cast<char>(kSeparator)), "--rrs", "qorpar", "--chunk"});
  }

  platform::ignore_broken_pipe();
  auto to_parallel = platform::make_pipe();
  auto to_output = platform::make_pipe();
  auto from_parallel = platform::make_pipe();
  if (!to_parallel || !to_output || !from_parallel) {
    platform::write_stderr(cant_execute("parallel"));
    return kExitFailed;
  }
  const auto output_pid =
      platform::start_program(*output, {" ", "con", output_name}, {to_output->read, 1, 2});
  platform::close_fd(to_output->read);
  if (!output_pid) {
    platform::write_stderr(cant_execute("output"));
    return kExitFailed;
  }
  // Local jobs run this qorpar and the stages beside it; remote hosts find their own.
  std::optional<int> parallel_pid;
  {
    // To GNU parallel a hangup means "finish the running jobs"; an interrupted qorpar stops
    // them all.
    const platform::TerminationSignalsBlocked until_marked;
    parallel_pid = platform::start_program(
        *parallel, argv, {to_parallel->read, to_output->write, from_parallel->write},
        {"PATH=" + own_dir + ":" + path_list});
    if (parallel_pid) {
      platform::hang_up_as_termination(*parallel_pid);
    }
  }
  platform::close_fd(to_parallel->read);
  platform::close_fd(to_output->write);
  platform::close_fd(from_parallel->write);
  std::optional<std::thread> relay;
  {
    const platform::TerminationSignalsBlocked on_the_main_thread_only;
    relay.emplace(relay_stderr, from_parallel->read);
  }
  if (!parallel_pid) {
    relay->join();
    platform::close_fd(to_parallel->write);
    platform::wait_program(*output_pid);
    platform::write_stderr(kNoParallel);
    return kExitFailed;
  }

  Chunker chunker(by_range ? block : 0);
  std::vector<std::int64_t> boundaries;
  std::vector<unsigned char> buf(kCopyBuffer);
  std::string pending;
  std::int64_t begin = 0;    // start of the chunk not yet handed out
  std::int64_t read_at = 0;  // offset of buf[0]
  bool writing = true;
  auto send = [&](const void* bytes, std::size_t n) {
    writing = writing && platform::write_all(to_parallel->write, bytes, n);
  };
  auto hand_out = [&](std::int64_t end) {
    if (by_range) {
      pending =
          input_name + '\0' + std::to_string(begin) + '\0' + std::to_string(end - begin) + '\0';
      send(pending.data(), pending.size());
    }
    begin = end;
  };
  while (!chunker.ended() && writing) {
    const std::size_t n = read_block(*in, buf.data(), buf.size());
    if (n == 0) {
      break;
    }
    chunker.feed(std::span(buf.data(), n), boundaries);
    std::int64_t sent = read_at;
    for (const std::int64_t b : boundaries) {
      if (!by_range) {
        send(buf.data() + (sent - read_at), static_cast<std::size_t>(b - sent));
        send(&kSeparator, 1);
        sent = b;
      }
      hand_out(b);
    }
    boundaries.clear();
    if (!by_range) {
      const std::int64_t stop =
          std::min(chunker.text_end(), read_at + static_cast<std::int64_t>(n));
      send(buf.data() + (sent - read_at), static_cast<std::size_t>(stop - sent));
    }
    read_at += static_cast<std::int64_t>(n);
    if (show_progress && !by_range && read_at % kProgressStep < static_cast<std::int64_t>(n)) {
      platform::write_stderr(progress_line(read_at, total));
    }
  }
  if (chunker.text_end() > begin) {
    hand_out(chunker.text_end());
  }
  if (show_progress && !by_range) {
    platform::write_stderr(progress_line(read_at, total) + "\n");
  }
  const bool read_ok = !in->error();
  platform::close_fd(to_parallel->write);
  const int parallel_status = platform::wait_program(*parallel_pid);
  relay->join();
  const int output_status = platform::wait_program(*output_pid);
  if (platform::termination_signal() != 0) {
    platform::die_by_signal(platform::termination_signal());
  }
  if (!read_ok) {
    platform::write_stderr(cant_open(input_name));
    return kExitFailed;
  }
  if (output_status != 0) {
    return kExitFailed;  // output has said why; the chunks were cut short only by its end
  }
  if (parallel_status != 0 || !writing) {
    platform::write_stderr(kChunkFailed);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

std::optional<std::int64_t> parse_size(std::string_view text) {
  std::int64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (std::int64_t{1} << 40)) {
      return std::nullopt;
    }
    value = value * 10 + (text[i] - '0');
  }
  if (i == 0) {
    return std::nullopt;
  }
  const std::string_view unit = text.substr(i);
  int shift = 0;
  if (unit == "k" || unit == "K") {
    shift = 10;
  } else if (unit == "m" || unit == "M") {
    shift = 20;
  } else if (unit == "g" || unit == "G") {
    shift = 30;
  } else if (!unit.empty()) {
    return std::nullopt;
  }
  value <<= shift;
  if (value <= 0) {
    return std::nullopt;
  }
  return value;
}

int run(const std::vector<std::string_view>& args) {
  if (args.size() >= 2 && args[1] == "--chunk") {
    return chunk(args);
  }
  try {
    const Options o = parse(args);
    return o.split ? split(o) : analyse(o);
  } catch (const Usage& u) {
    platform::write_stderr(bad_option(u.message));
    return kExitFailed;
  }
}

}  // namespace scale
