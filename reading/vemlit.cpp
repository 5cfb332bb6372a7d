// vemlit's main flow: start-up, one line batch at a time, the end sequence.
#include "reading/vemlit.h"

#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/exit.h"
#include "platform/interrupt.h"
#include "platform/io.h"
#include "formats/kan_dictionary.h"
#include "reading/line_reader.h"
#include "reading/messages.h"
#include "reading/stage.h"
#include "sjislib/sjislib.h"

namespace reading {
namespace {

[[noreturn]] void fatal(std::string_view message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{kExitFatal};
}

// The name as the messages show it: ASCII letters upper-cased. The file itself is opened as
// typed, since names are case-sensitive here.
std::string upper_cased(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

std::vector<MojiBuf> allocate_batch() {
  try {
    return std::vector<MojiBuf>(kBatchRecords);
  } catch (const std::bad_alloc&) {
    fatal(kNoMemory);
  }
}

// The line's characters as fresh records with their bytes. Only the used records are
// written: nothing reads the batch beyond them.
std::span<MojiBuf> fresh_records(std::span<const unsigned char> pairs, std::size_t count,
                                 std::vector<MojiBuf>& batch) {
  const MojiBuf fresh = fresh_record();  // eor NUL: the record is complete
  for (std::size_t k = 0; k < count; ++k) {
    MojiBuf& r = batch[k];
    r = fresh;
    r.i_r = {pairs[2 * k], pairs[2 * k + 1]};
  }
  return {batch.data(), count};
}

int run(const std::vector<std::string_view>& args) {
  platform::install_interrupt_handler();

  std::string in_name = "CON";
  std::optional<platform::Reader> in_file;
  if (args.size() > 1) {
    in_name = upper_cased(args[1]);
    if (!platform::is_console_name(args[1])) {
      in_file = platform::Reader::open(std::string(args[1]), platform::Mode::kText);
      if (!in_file) {
        fatal(cant_open(in_name));
      }
    }
  }
  platform::Reader in =
      in_file ? std::move(*in_file) : platform::Reader::standard_input(platform::Mode::kText);

  std::optional<platform::Writer> out_file;
  if (args.size() > 2 && !platform::is_console_name(args[2])) {
    // Creating the output truncates it: the input must not be that file.
    if (platform::is_same_file(in, std::string(args[2]))) {
      fatal(output_is_input(upper_cased(args[2])));
    }
    out_file = platform::Writer::create(std::string(args[2]), platform::Mode::kBinary);
    if (!out_file) {
      fatal(cant_open(upper_cased(args[2])));
    }
  }
  platform::Writer out =
      out_file ? std::move(*out_file) : platform::Writer::standard_output(platform::Mode::kBinary);
  if (platform::is_same_file(in, out)) {
    fatal(output_is_input("CON"));  // appending to the input would read its own records
  }

  // The dictionary is read once, as stored; every fetch then reads its line from memory.
  std::optional<platform::Reader> table = sjis::fopenenv("kan.tbl", platform::Mode::kBinary, "TBL");
  if (!table) {
    fatal(kCantOpenTable);
  }
  std::optional<std::string> stored = table->read_all();
  if (!stored) {
    fatal(kCantReadTable);
  }
  Dictionary dict(std::move(*stored));
  switch (inx_init(dict, "TBL")) {
    case IndexLoad::kOk:
      break;
    case IndexLoad::kCantOpen:
      fatal(kCantOpenIndex);
    case IndexLoad::kCantRead:
      fatal(kCantReadIndex);
    case IndexLoad::kNoMemory:
      fatal(kCantReadTable);
  }
  std::vector<MojiBuf> batch = allocate_batch();
  const ReadingStage stage(dict);

  LineReader reader(in, true);
  bool interrupt = false;
  for (;;) {
    if (platform::interrupted()) {
      interrupt = true;
      break;
    }
    const LineRead got = reader.read_pairs();
    if (got.failed) {
      reader.flush_progress();
      fatal(cant_read(in_name));
    }
    if (got.interrupted) {
      interrupt = true;  // the characters read so far of this batch are not written
      break;
    }
    const std::span<MojiBuf> used = fresh_records(reader.pairs(), got.count, batch);
    stage.analyse(used);
    write_sentence(out, used);
    if (out.error()) {
      reader.flush_progress();
      fatal(kDiskFull);
    }
    if (got.end) {
      break;
    }
  }

  reader.flush_progress();
  if (interrupt) {
    platform::write_stderr(kTerminated);
  } else if (!out.flush()) {
    fatal(kDiskFull);
  }
  platform::write_stderr(kEndOfRun);
  bool close_failed = false;
  for (const bool closed : {table->close(), in.close(), out.close()}) {
    if (!closed) {
      platform::write_stderr(kCloseFailed);
      close_failed = true;
    }
  }
  return interrupt || close_failed ? kExitFatal : kExitOk;
}

}  // namespace

int run_vemlit(const std::vector<std::string_view>& args) {
  try {
    return run(args);
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
}

}  // namespace reading
