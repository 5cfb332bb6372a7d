// qorpar's three modes: the main run, --split and the per-chunk worker --chunk.
//
// The records of vemlit, super and melko2 for a chunk that was cut at a safe place (see
// chunker.h) are exactly the records of that stretch of the whole text. Each job runs the
// whole chain in process, output's form included, on its chunk, so only text passes through
// GNU parallel. The cuts are made after a line that ends in "。" only: there every form is
// as it was at its start (a line of running text ended, no sentence, word or group open), so
// the chunks' texts joined are the text of the whole. The form's head (tsv's header, html's
// page head) is written once, by qorpar; its foot only by the job of the last chunk.
#include "scale/qorpar.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "lib/chain.h"
#include "lib/qorout_chain.h"
#include "output/encoder.h"
#include "output/forms.h"
#include "output/messages.h"
#include "output/output.h"
#include "pos/messages.h"
#include "reading/messages.h"
#include "segment/messages.h"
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
// How a job tells qorpar (through parallel's standard error) how many characters its form
// wrote as a replacement mark, so that the one message of output gives their sum.
constexpr std::string_view kReplacedNote = "qorpar-replaced ";

struct Options {
  std::optional<std::string> jobs;
  std::optional<std::int64_t> block;
  std::vector<std::string> sshlogins;
  bool pipe = false;
  bool split = false;
  std::optional<std::vector<std::string>> qor;  // --qor: qor's options, for qor's chain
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
    } else if (option_value(args, i, "--qor", "--qor", value)) {
      // qor's options as one argument, its words separated by blanks.
      std::vector<std::string> words;
      for (std::size_t at = 0; at < value.size();) {
        const std::size_t blank = value.find(' ', at);
        const std::size_t end = blank == std::string::npos ? value.size() : blank;
        if (end > at) words.push_back(value.substr(at, end - at));
        at = end + 1;
      }
      o.qor = std::move(words);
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

// The message of the stage that would have failed on the table, so that a job reports a
// missing or broken table as the pipeline does.
std::string table_message(const qor::detail::Loaded& loaded) {
  const std::string& t = loaded.table;
  if (t == "kan.tbl") {
    return std::string(loaded.unreadable ? reading::kCantReadTable : reading::kCantOpenTable);
  }
  if (t == "kan.idx") {
    return std::string(loaded.unreadable ? reading::kCantReadIndex : reading::kCantOpenIndex);
  }
  if (t == "segment.tbl") return std::string(segment::kCantOpenSegment);
  if (t == "kanaro.tbl") return std::string(segment::kCantOpenKanaro);
  if (t == "postbl1.tbl" || t == "postbl2.tbl") return pos::cant_open(t);
  return "Qorpar: " + loaded.error;
}

// qorout's chain and output's form in this process, on `in` (text mode) up to `end`
// (negative: its end). `head`: the form's head is written too; `last`: its foot too.
// Gives the exit status; writes output's messages as output would.
int analyse_here(platform::Reader& in, std::int64_t end, platform::Writer& out,
                 const std::string& in_name, const std::string& out_name, bool head, bool last,
                 bool note_replaced, unsigned long* add_replaced = nullptr) {
  qor::detail::TableOptions options;
  options.words = false;
  const qor::detail::Loaded loaded = qor::detail::load_tables(options);
  if (!loaded.tables) {
    std::string message = table_message(loaded);
    if (message.back() != '\n') message += '\n';
    platform::write_stderr(message);
    return kExitFailed;
  }
  std::string refusal;
  const auto sink = output::Sink::open(out, &refusal);
  if (!sink) {
    platform::write_stderr(refusal);
    return kExitFailed;
  }
  if (!head) sink->encoder().text().clear();
  qor::detail::QoroutChain chain(*loaded.tables, sink->formatter());
  if (!chain.read(in, end)) {
    platform::write_stderr(cant_open(in_name));
    return kExitFailed;
  }
  chain.finish();
  if (last) {
    sink->formatter().finish();
  } else {
    sink->encoder().flush();
  }
  if (add_replaced != nullptr) {  // the caller goes on writing and reports the sum
    sink->encoder().flush();
    *add_replaced += sink->replaced();
    return kExitOk;
  }
  if (!out.close() || out.error()) {
    platform::write_stderr(output::cant_write(out_name));
    return kExitFailed;
  }
  if (note_replaced) {
    if (const unsigned long n = sink->replaced(); n > 0) {
      platform::write_stderr(std::string(kReplacedNote) + std::to_string(n) + "\n");
    }
  } else if (const std::string note = sink->replaced_message(); !note.empty()) {
    platform::write_stderr(note);
  }
  return kExitOk;
}

// --chunk [FILE OFFSET LENGTH [LAST]]: one job. The byte range of FILE (LAST "0" when more
// chunks follow), or chunks on standard input, never the text's last.
int chunk(const std::vector<std::string_view>& args) {
  std::optional<std::string> file;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  bool last = true;
  if (args.size() == 5 || args.size() == 6) {
    file = std::string(args[2]);
    offset = parse_count(args[3]).value_or(-1);
    length = parse_count(args[4]).value_or(-1);
    if (offset < 0 || length < 0 || (args.size() == 6 && args[5] != "0" && args[5] != "1")) {
      platform::write_stderr(bad_option("bad chunk range"));
      return kExitFailed;
    }
    last = args.size() == 5 || args[5] == "1";
  } else if (args.size() != 2) {
    platform::write_stderr(bad_option("--chunk takes FILE OFFSET LENGTH [LAST] or nothing"));
    return kExitFailed;
  }
  platform::ignore_broken_pipe();
  auto out = platform::Writer::standard_output(platform::Mode::kBinary);
  if (file) {
    auto in = platform::Reader::open(*file, platform::Mode::kText);
    if (!in || !in->seek(offset)) {
      platform::write_stderr(cant_open(*file));
      return kExitFailed;
    }
    return analyse_here(*in, offset + length, out, *file, "standard output", false, last, true);
  }
  // Chunks on standard input are never the last: qorpar analyses that one itself.
  auto in = platform::Reader::standard_input(platform::Mode::kText);
  return analyse_here(in, -1, out, "con", "standard output", false, false, true);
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
// block: a chunk runs on to the next safe cut on purpose, so that is no news to the user.
// The jobs' counts of replaced characters are summed into `replaced` instead.
void relay_stderr(int fd, unsigned long* replaced) {
  constexpr std::string_view kGrowNote = "parallel: Warning: A record was longer than ";
  std::string piece;
  auto pass = [&] {
    if (piece.starts_with(kReplacedNote)) {
      *replaced += std::stoul(piece.substr(kReplacedNote.size()));
    } else if (piece.compare(0, kGrowNote.size(), kGrowNote) != 0) {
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

// Copies what the jobs wrote, in order, into the result.
void copy_result(int fd, platform::Writer* out) {
  auto in = platform::Reader(fd, platform::Mode::kBinary, true);
  for (;;) {
    const std::span<const unsigned char> piece = in.buffered();
    if (piece.empty()) break;
    out->write(piece);
    in.consume(piece.size());
  }
}

// The result's file, or standard output for "con"; none (with output's message written)
// when the file cannot be created.
std::optional<platform::Writer> open_result(const Options& o, const std::string& output_name) {
  std::optional<platform::Writer> out =
      is_console(o.paths, 1) ? platform::Writer::standard_output(platform::Mode::kBinary)
                             : platform::Writer::create(output_name, platform::Mode::kBinary);
  if (!out) platform::write_stderr(output::cant_open(output_name, errno));
  return out;
}

// GNU parallel at work: its standard input a pipe this process writes (`to_jobs`), what its
// jobs write copied into the result and its own messages relayed, each on a thread of its own.
struct ParallelRun {
  std::optional<int> pid;  // none when it could not be started
  int to_jobs = -1;
  unsigned long replaced = 0;  // the jobs' counts of replaced characters, summed
  std::optional<std::thread> relay, copy;
};

// Starts parallel with PATH set to `path`; false (with the message written) when its pipes
// cannot be made. The run must stay where it is until both threads are joined.
bool start_parallel(const std::string& program, const std::vector<std::string>& argv,
                    const std::string& path, platform::Writer& out, ParallelRun& run) {
  auto to_parallel = platform::make_pipe();
  auto from_jobs = platform::make_pipe();
  auto from_parallel = platform::make_pipe();
  if (!to_parallel || !from_jobs || !from_parallel) {
    platform::write_stderr(cant_execute("parallel"));
    return false;
  }
  run.pid = platform::start_program(
      program, argv, {to_parallel->read, from_jobs->write, from_parallel->write}, {"PATH=" + path});
  platform::close_fd(to_parallel->read);
  platform::close_fd(from_jobs->write);
  platform::close_fd(from_parallel->write);
  run.to_jobs = to_parallel->write;
  const platform::TerminationSignalsBlocked on_the_main_thread_only;
  run.relay.emplace(relay_stderr, from_parallel->read, &run.replaced);
  run.copy.emplace(copy_result, from_jobs->read, &out);
  return true;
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
  // The output is created while the input is still being read: it must not be the input.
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

  const std::string out_shown = is_console(o.paths, 1) ? "standard output" : output_name;
  std::optional<platform::Writer> out = open_result(o, output_name);
  if (!out) return kExitFailed;
  // A text of one chunk, a terminal (whose charset the jobs, writing into a pipe, would not
  // see) and a form that counts from the start of the text take the plain way: the whole
  // chain here, in one process.
  const bool to_terminal = out->is_terminal() && !platform::get_env("QORCODE");
  const auto fmt = platform::get_env("QORFMT");
  const auto form = fmt && !fmt->empty() ? output::form_from_name(*fmt) : std::nullopt;
  if ((by_range && total <= block) || to_terminal || (form && output::counts_from_start(*form))) {
    std::optional<platform::Reader> text =
        is_console(o.paths, 0) ? platform::Reader::standard_input(platform::Mode::kText)
                               : platform::Reader::open(o.paths[0], platform::Mode::kText);
    if (!text) {
      platform::write_stderr(cant_open(input_name));
      return kExitFailed;
    }
    return analyse_here(*text, -1, *out, input_name, out_shown, true, true, false);
  }

  const std::string own_dir = platform::self_dir();
  const std::string path_list = platform::search_path();
  const auto parallel = platform::find_program("parallel", "", path_list);
  if (!parallel) {
    platform::write_stderr(kNoParallel);
    return kExitFailed;
  }
  // The form's head, written once; its settings are those the jobs read.
  std::string refusal;
  const auto head = output::Sink::open(*out, &refusal);
  if (!head) {
    platform::write_stderr(refusal);
    return kExitFailed;
  }
  head->encoder().flush();

  std::vector<std::string> argv = {"parallel", "--keep-order", "--halt", "now,fail=1"};
  if (o.jobs) {
    argv.insert(argv.end(), {"--jobs", *o.jobs});
  }
  for (const std::string& login : o.sshlogins) {
    argv.insert(argv.end(), {"--sshlogin", login});
  }
  if (!o.sshlogins.empty()) {
    for (const char* name : {"TBL", "QORFMT", "QORCODE", "QORROMAJI", "QORLEVEL"}) {
      if (platform::get_env(name)) argv.insert(argv.end(), {"--env", name});
    }
  }
  // Progress only where a person waits: parallel's bar for file ranges (it cannot show one
  // for --pipe), else the bytes handed to parallel so far.
  const bool show_progress = platform::is_terminal(2);
  if (show_progress && by_range) {
    argv.push_back("--bar");
  }
  if (by_range) {
    argv.insert(argv.end(), {"-0", "-N4", "qorpar", "--chunk", "{1}", "{2}", "{3}", "{4}"});
  } else {
    // Chunks of the text but its last, which this process analyses after them.
    argv.insert(argv.end(),
                {"--pipe", "--block", std::to_string(block), "--recend",
                 std::string(1, static_cast<char>(kSeparator)), "--rrs", "qorpar", "--chunk"});
  }

  platform::ignore_broken_pipe();
  // Local jobs run this qorpar and find the tables beside it; remote hosts find their own.
  ParallelRun run;
  if (!start_parallel(*parallel, argv, own_dir + ":" + path_list, *out, run)) return kExitFailed;
  if (!run.pid) {
    run.relay->join();
    platform::close_fd(run.to_jobs);
    run.copy->join();
    platform::write_stderr(kNoParallel);
    return kExitFailed;
  }

  Chunker chunker(by_range ? block : 0, true);
  std::vector<std::int64_t> boundaries;
  std::vector<unsigned char> buf(kCopyBuffer);
  std::string message;
  std::int64_t begin = 0;    // start of the chunk not yet handed out
  std::int64_t read_at = 0;  // offset of buf[0]
  bool writing = true;
  bool handed = false;       // a chunk went to parallel
  auto send = [&](const void* bytes, std::size_t n) {
    writing = writing && platform::write_all(run.to_jobs, bytes, n);
  };
  // A chunk is handed out once the next one is known, so that the last one is marked.
  std::optional<std::pair<std::int64_t, std::int64_t>> held_range;
  std::string held_text, current;
  bool holding_text = false;
  auto hand_range = [&](std::int64_t from, std::int64_t to, bool last) {
    message = input_name + '\0' + std::to_string(from) + '\0' + std::to_string(to - from) +
              '\0' + (last ? "1" : "0") + '\0';
    send(message.data(), message.size());
    handed = true;
  };
  auto hand_text = [&](const std::string& text) {
    send(text.data(), text.size());
    send(&kSeparator, 1);
    handed = true;
  };
  auto boundary = [&](std::int64_t end) {
    if (by_range) {
      if (held_range) hand_range(held_range->first, held_range->second, false);
      held_range = std::pair{begin, end};
    } else {
      if (holding_text) hand_text(held_text);
      held_text.swap(current);
      current.clear();
      holding_text = true;
    }
    begin = end;
  };
  while (!chunker.ended() && writing) {
    const std::size_t n = read_block(*in, buf.data(), buf.size());
    if (n == 0) {
      break;
    }
    chunker.feed(std::span(buf.data(), n), boundaries);
    std::int64_t taken = read_at;
    for (const std::int64_t b : boundaries) {
      if (!by_range) {
        current.append(reinterpret_cast<const char*>(buf.data() + (taken - read_at)),
                       static_cast<std::size_t>(b - taken));
        taken = b;
      }
      boundary(b);
    }
    boundaries.clear();
    if (!by_range) {
      const std::int64_t stop =
          std::min(chunker.text_end(), read_at + static_cast<std::int64_t>(n));
      current.append(reinterpret_cast<const char*>(buf.data() + (taken - read_at)),
                     static_cast<std::size_t>(stop - taken));
    }
    read_at += static_cast<std::int64_t>(n);
    if (show_progress && !by_range && read_at % kProgressStep < static_cast<std::int64_t>(n)) {
      platform::write_stderr(progress_line(read_at, total));
    }
  }
  if (chunker.text_end() > begin) {
    boundary(chunker.text_end());
  }
  if (held_range) hand_range(held_range->first, held_range->second, true);
  if (show_progress && !by_range) {
    platform::write_stderr(progress_line(read_at, total) + "\n");
  }
  const bool read_ok = !in->error();
  platform::close_fd(run.to_jobs);
  const int parallel_status = platform::wait_program(*run.pid);
  run.relay->join();
  run.copy->join();
  if (platform::termination_signal() != 0) {
    platform::die_by_signal(platform::termination_signal());
  }
  if (!read_ok) {
    platform::write_stderr(cant_open(input_name));
    return kExitFailed;
  }
  if (parallel_status != 0 || !writing) {
    platform::write_stderr(kChunkFailed);
    return kExitFailed;
  }
  if (holding_text) {
    // The last chunk, here: its form ends with what output writes at the end of a text.
    const int fd = platform::anonymous_file();
    if (fd < 0 || !platform::write_all(fd, held_text.data(), held_text.size())) {
      platform::write_stderr(kChunkFailed);
      return kExitFailed;
    }
    platform::Reader last(fd, platform::Mode::kText, true);
    if (!last.seek(0) ||
        analyse_here(last, -1, *out, input_name, out_shown, false, true, true, &run.replaced) != kExitOk) {
      return kExitFailed;
    }
  } else if (!handed) {
    head->formatter().finish();  // an empty text: the form's foot, as output has it
  }
  if (!out->close() || out->error()) {
    platform::write_stderr(output::cant_write(out_shown));
    return kExitFailed;
  }
  if (run.replaced > 0) platform::write_stderr(head->replaced_message(run.replaced));
  return kExitOk;
}

// --qor: qor's chain, its lines kept, on the chunks of a file: any line end is a cut, each
// job numbers its lines on from where its chunk starts, the first writes the form's head and
// the last its foot, and all take the input charset qorpar decided as qor decides it for the
// whole file. The result is qor's on the file.
int analyse_lines(const Options& o) {
  platform::forward_termination_signals();
  if (is_console(o.paths, 0) || o.pipe) {
    platform::write_stderr(bad_option("--qor needs an input file, whose chunks the jobs read"));
    return kExitFailed;
  }
  const std::string& input_name = o.paths[0];
  const std::string output_name = is_console(o.paths, 1) ? "con" : o.paths[1];
  const std::string own_dir = platform::self_dir();
  const std::string path_list = platform::search_path();
  const auto qor = platform::find_program("qor", own_dir, path_list);
  if (!qor) {
    platform::write_stderr(cant_execute("qor"));
    return kExitFailed;
  }
  std::vector<std::string> qor_args = {"qor"};
  qor_args.insert(qor_args.end(), o.qor->begin(), o.qor->end());
  // qor's own complaint about its options or tables, before anything is cut.
  {
    std::vector<std::string> check = qor_args;
    check.insert(check.end(), {"-j", "1", "/dev/null"});
    const auto devnull = platform::Writer::create("/dev/null", platform::Mode::kBinary);
    const auto pid = platform::start_program(*qor, check, {0, devnull ? devnull->fd() : 1, 2});
    const int status = pid ? platform::wait_program(*pid) : 1;
    if (!pid) platform::write_stderr(cant_execute("qor"));
    if (status != 0) return status;
  }
  auto in = open_input(o);
  if (!in) {
    return kExitFailed;
  }
  if (platform::is_same_file(*in, output_name)) {
    platform::write_stderr(output_is_input(output_name));
    return kExitFailed;
  }
  std::optional<platform::Writer> out = open_result(o, output_name);
  if (!out) return kExitFailed;
  const std::optional<std::int64_t> size = platform::regular_file_size(input_name);
  const std::int64_t total = size.value_or(0);
  const std::int64_t block = o.block.value_or(default_block(total, o));
  bool named_code = false, named_output = false, in_order = false;
  for (const std::string& w : *o.qor) {
    named_code = named_code || (w.starts_with("-i") && w != "-iauto") ||
                 (w.starts_with("--input-code") && w != "--input-code=auto");
    named_output = named_output || w.starts_with("-o") || w.starts_with("--output-code");
    in_order = in_order || w == "--markup" || w == "--aozora";
  }
  // A small file, a terminal (whose charset the jobs would not see), markup, which a line may
  // leave open for the next (a comment, a style sheet), so that a job starting at a line of
  // its own would read it as text, and an e-book, whose ruby reads its word in the lines after
  // it: qor itself, which reads both in order too.
  if (total <= block || in_order ||
      (out->is_terminal() && !named_output && !platform::get_env("QORCODE"))) {
    std::vector<std::string> argv = qor_args;
    argv.push_back(input_name);
    const auto pid = platform::start_program(*qor, argv, {0, out->fd(), 2});
    if (!pid) {
      platform::write_stderr(cant_execute("qor"));
      return kExitFailed;
    }
    const int status = platform::wait_program(*pid);
    if (platform::termination_signal() != 0) platform::die_by_signal(platform::termination_signal());
    return status;
  }

  // The cuts, the lines before each and, under auto, the charset of the first line with a
  // byte above 0x7F, found in one pass.
  struct Chunk {
    std::int64_t begin, end;
    long first_line;
  };
  std::vector<Chunk> chunks;
  std::optional<std::string> code;
  {
    std::vector<unsigned char> buf(kCopyBuffer);
    std::string line;  // the current line, while the charset is undecided
    std::int64_t at = 0, begin = 0;
    long lines = 0, first_line = 1;
    for (std::size_t n; (n = in->get_piece(buf.data(), buf.size())) > 0;) {
      for (std::size_t k = 0; k < n; ++k) {
        const unsigned char c = buf[k];
        if (!code && !named_code) {
          if (c == '\n') {
            const bool high = std::any_of(line.begin(), line.end(),
                                          [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
            if (high) {
              if (!line.empty() && line.back() == '\r') line.pop_back();
              code = qor::detail::valid_utf8(line) ? "utf8" : "sjis";
            }
            line.clear();
          } else {
            line.push_back(static_cast<char>(c));
          }
        }
        ++at;
        if (c == '\n') {
          ++lines;
          if (at - begin >= block) {
            chunks.push_back({begin, at, first_line});
            begin = at;
            first_line = lines + 1;
          }
        }
      }
    }
    if (!code && !named_code && !line.empty()) {
      code = qor::detail::valid_utf8(line) ? "utf8" : "sjis";
    }
    if (at > begin) chunks.push_back({begin, at, first_line});
  }
  if (in->error()) {
    platform::write_stderr(cant_open(input_name));
    return kExitFailed;
  }
  if (!named_code) qor_args.insert(qor_args.end(), {"-i", code.value_or("utf8")});
  qor_args.insert(qor_args.end(), {"-j", "1", "--chunk={2}:{3}:{4}:{5}", "{1}"});

  const auto parallel = platform::find_program("parallel", "", path_list);
  if (!parallel) {
    platform::write_stderr(kNoParallel);
    return kExitFailed;
  }
  std::vector<std::string> argv = {"parallel", "--keep-order", "--halt", "now,fail=1"};
  if (o.jobs) argv.insert(argv.end(), {"--jobs", *o.jobs});
  for (const std::string& login : o.sshlogins) argv.insert(argv.end(), {"--sshlogin", login});
  if (!o.sshlogins.empty()) {
    for (const char* name : {"TBL", "QORFMT", "QORCODE", "QORROMAJI", "QORLEVEL", "QORUSERDIC"}) {
      if (platform::get_env(name)) argv.insert(argv.end(), {"--env", name});
    }
  }
  if (platform::is_terminal(2)) argv.push_back("--bar");
  argv.insert(argv.end(), {"-0", "-N5"});
  argv.insert(argv.end(), qor_args.begin(), qor_args.end());

  platform::ignore_broken_pipe();
  ParallelRun run;
  if (!start_parallel(*parallel, argv, own_dir + ":" + path_list, *out, run)) return kExitFailed;
  bool writing = static_cast<bool>(run.pid);
  for (std::size_t k = 0; k < chunks.size() && writing; ++k) {
    const std::string flags = std::string(k == 0 ? "h" : "") + (k + 1 == chunks.size() ? "f" : "");
    const std::string args = input_name + '\0' + std::to_string(chunks[k].begin) + '\0' +
                             std::to_string(chunks[k].end - chunks[k].begin) + '\0' +
                             std::to_string(chunks[k].first_line) + '\0' +
                             (flags.empty() ? "-" : flags) + '\0';
    writing = platform::write_all(run.to_jobs, args.data(), args.size());
  }
  platform::close_fd(run.to_jobs);
  const int parallel_status = run.pid ? platform::wait_program(*run.pid) : 1;
  run.relay->join();
  run.copy->join();
  if (platform::termination_signal() != 0) {
    platform::die_by_signal(platform::termination_signal());
  }
  if (!run.pid) {
    platform::write_stderr(kNoParallel);
    return kExitFailed;
  }
  if (parallel_status != 0 || !writing) {
    platform::write_stderr(kChunkFailed);
    return kExitFailed;
  }
  if (!out->close() || out->error()) {
    platform::write_stderr(output::cant_write(is_console(o.paths, 1) ? "standard output" : output_name));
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
    return o.split ? split(o) : o.qor ? analyse_lines(o) : analyse(o);
  } catch (const Usage& u) {
    platform::write_stderr(bad_option(u.message));
    return kExitFailed;
  }
}

}  // namespace scale
