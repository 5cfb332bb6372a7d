// wordread's main flow.
#include "wordread/wordread.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "platform/exit.h"
#include "platform/io.h"
#include "formats/kan_dictionary.h"
#include "formats/record_line.h"
#include "reading/rules.h"
#include "sjislib/sjislib.h"
#include "wordread/messages.h"

namespace wordread {
namespace {

// Turns space-separated text into record lines, batch by batch: read_text drops the separators and
// marks word ends, then run_stage sets each character's class, chooses its reading and writes the
// records. The files and the dictionary must be ready before the loop starts. Errors go through
// fatal, whose exception unwinds run_stage, destroying its open files, before run turns it into
// the exit status.
[[noreturn]] void fatal(std::string_view message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{kExitFatal};
}

// Needs two readable bytes. A half-width space is known by the first byte alone, whatever the
// second one is.
bool is_separator(const unsigned char* pair) {
  const unsigned code = sjis::knj2int(pair[0], pair[1]);
  return code == 0x8140 || pair[0] == ' ' || code == 0x8240;
}

int run_stage(const std::vector<std::string_view>& args) {
  std::string in_name = "con";
  std::optional<platform::Reader> in_file;
  if (args.size() > 1) {
    in_name = std::string(args[1]);
    in_file = platform::Reader::open(in_name, platform::Mode::kText);
    if (!in_file) {
      fatal(cant_open(args[1]));
    }
  }
  platform::Reader in =
      in_file ? std::move(*in_file) : platform::Reader::standard_input(platform::Mode::kText);
  std::optional<platform::Writer> out_file;
  if (args.size() > 2) {
    // Creating the output truncates it: the input must not be that file.
    if (platform::is_same_file(in, std::string(args[2]))) {
      fatal(output_is_input(args[2]));
    }
    out_file = platform::Writer::create(std::string(args[2]), platform::Mode::kBinary);
    if (!out_file) {
      fatal(cant_open(args[2]));
    }
  }
  platform::Writer out =
      out_file ? std::move(*out_file) : platform::Writer::standard_output(platform::Mode::kBinary);
  // Compares the open streams themselves, so it also covers redirected standard input and output,
  // where there is no name to check.
  if (platform::is_same_file(in, out)) {
    fatal(output_is_input("con"));  // appending to the input would read its own records
  }

  // kan.tbl by its plain name; it is read once, as stored, and indexed in memory.
  std::optional<platform::Reader> table = sjis::open_table("kan.tbl", platform::Mode::kBinary);
  if (!table) {
    fatal(kCantOpenTable);
  }
  std::optional<std::string> stored = table->read_all();
  if (!stored) {
    fatal(kCantReadTable);
  }
  reading::Dictionary dict(std::move(*stored));
  try {
    dict.inx_build();
  } catch (const std::bad_alloc&) {
    fatal(kCantReadTable);
  }
  std::vector<WordItem> items;
  try {
    // Must be exactly this size: read_text takes a span of fixed length, and making one from a
    // shorter vector is undefined.
    items.resize(reading::kBatchRecords);
  } catch (const std::bad_alloc&) {
    fatal(kNoMemory);
  }

  reading::RuleCache rules(dict);
  reading::LineReader reader(in, false);
  for (;;) {
    const reading::LineRead got =
        read_text(reader, std::span<WordItem, reading::kBatchRecords>(items));
    if (got.failed) {
      fatal(cant_read(in_name));
    }
    const std::span<WordItem> used(items.data(), got.count);
    // choose_reading is handed the whole batch, so every class is set before its first call. Class
    // 0 becomes 'A', class 2 becomes 'C'.
    for (WordItem& item : used) {
      // This stage's classes keep "ー" and "－" among the symbols.
      item.k_c = static_cast<unsigned char>('A' + sjis::moj_chk_plain(item.i_r.data()));
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
      used[i].p_o_s = 0;  // the item's terminator: twelve columns
      rules.choose_reading(used, i);
    }
    reading::write_record_lines(out, used);
    if (out.error()) {
      fatal(kDiskFull);
    }
    // Tested after the writing, because the batch that reports the end can still hold characters.
    if (got.end) {
      break;
    }
  }
  table->close();
  in.close();
  // Buffered output may fail only now, so the close is checked like any other write.
  if (!out.close()) {
    fatal(kDiskFull);
  }
  return kExitOk;
}

}  // namespace

reading::LineRead read_text(reading::LineReader& reader,
                            std::span<WordItem, reading::kBatchRecords> items) {
  // Clears what the last batch left and makes a space the default in every field, so seg stays
  // blank inside a word.
  std::memset(items.data(), ' ', items.size_bytes());
  reading::LineRead got = reader.read_pairs();
  const unsigned char* pairs = reader.pairs().data();
  std::size_t k = 0;
  for (std::size_t p = 0; p < got.count; ++p) {
    const unsigned char* pair = pairs + 2 * p;
    if (is_separator(pair)) {
      if (k > 0) {
        items[k - 1].seg = '1';
      }
      continue;
    }
    items[k++].i_r = {pair[0], pair[1]};
  }
  if (k > 0) {
    items[k - 1].seg = '1';  // the end of the call closes the last word
  }
  // The count changes from pairs read to characters kept. It can be 0 for a line of separators, so
  // only the end state may stop the caller's loop.
  got.count = k;
  return got;
}

int run(const std::vector<std::string_view>& args) {
  try {
    return run_stage(args);
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
}

}  // namespace wordread
