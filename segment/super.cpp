// super: reads sentences of records, runs the table pass and the rule pass, writes them.
#include "segment/super.h"

#include <string>

#include "platform/exit.h"
#include "platform/io.h"
#include "segment/messages.h"
#include "segment/segment.h"
#include "sjislib/sjislib.h"

namespace segment {
namespace {

// Throws instead of calling exit, so the callers' locals are destroyed on the way out; main turns
// the exception into the exit status.
[[noreturn]] void fatal(std::string_view message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{kExitFatal};
}

}  // namespace

int run(const std::vector<std::string_view>& args) {
  SegTable table;
  {
    auto file = sjis::open_table("segment.tbl", platform::Mode::kText);
    if (!file) {
      fatal(kCantOpenSegment);
    }
    table = seg_load(*file);
  }

  const std::string in_name = reading::stage_input_name(args);
  std::optional<platform::Reader> in = reading::open_stage_input(args);
  if (!in) {
    fatal(cant_open(in_name));
  }
  // Has to come before the output is opened, since opening for writing can empty a file still to
  // be read.
  if (reading::stage_output_is_input(args, *in)) {
    fatal(output_is_input(reading::stage_output_name(args)));
  }
  std::optional<platform::Writer> out = reading::open_stage_output(args);
  if (!out) {
    fatal(cant_open(args[2]));
  }

  std::vector<reading::MojiBuf> area(kSentenceRecords);
  sjis::KanaRomaji kana;
  // kanaro.tbl is loaded at the first lookup, so its absence is fatal only once end_rule needs a
  // romaji vowel.
  const Kana2ro kana2ro = [&kana](const unsigned char* key, unsigned char* romaji) {
    if (!kana.kana2ro(key, romaji)) {
      fatal(kCantOpenKanaro);
    }
  };

  for (;;) {
    const int n = reading::read_sentence(*in, area);
    // Tested before n, so that a read error is not taken for the end of the input.
    if (in->error()) {
      fatal(cant_read(in_name));
    }
    if (n < 0) {
      break;
    }
    const Sentence sent(area.data(), static_cast<std::size_t>(n));
    // The table goes first: end_rule fills only records whose p_o_s is still blank.
    table_pass(sent, table);
    end_rule(sent, kana2ro);
    reading::write_sentence(*out, sent);
    if (out->error()) {
      fatal(kDiskFull);
    }
  }
  in->close();
  // Closing can still fail on buffered data, so success is reported only after it.
  if (!out->close()) {
    fatal(kDiskFull);
  }
  return kExitOk;
}

}  // namespace segment
