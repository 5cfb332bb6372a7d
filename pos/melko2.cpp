// melko2: reads sentences of records, corrects codes by the two tables, writes them.
#include "pos/melko2.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/exit.h"
#include "platform/io.h"
#include "pos/messages.h"
#include "sjislib/sjislib.h"

namespace pos {
namespace {

bool ends_word(const reading::MojiBuf& r) { return r.seg >= '1'; }

[[noreturn]] void fatal(std::string_view message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{kExitFatal};
}

// Decides the codes of record g, the last of the previous word (f2 records long), by the
// entry's patterns and default.
void apply_entry(Sentence sent, int g, int f2, const PosEnt& e) {
  reading::MojiBuf& last = sent[g];
  for (std::size_t k = 0; k + 1 < e.p_pat.size(); k += 2) {
    const unsigned char a = e.p_pat[k];
    const unsigned char b = e.p_pat[k + 1];
    if (a == 0 || (a == ' ' && b == ' ')) {
      break;
    }
    auto fits = [a, b](const reading::MojiBuf& r) {
      return (a == ' ' || r.p_o_s == a) && (b == ' ' || r.conj == b);
    };
    // Both records are tested before anything moves; the one before takes part whenever it
    // fits, and then the two exchange their pairs.
    bool hit = fits(last);
    if (f2 >= 2 && fits(sent[g - 1])) {
      pair_swap(sent, g);
      hit = true;
    }
    if (hit) {
      return;
    }
  }
  if (e.p_def[0] != ' ' || e.p_def[1] != ' ') {
    last.p_o_s = e.p_def[0];
    last.conj = e.p_def[1];
  }
}

}  // namespace

int word_get(Sentence sent, int d, unsigned char* buffer) {
  int start = d;
  while (start > 0 && !ends_word(sent[start - 1])) {
    --start;
  }
  std::size_t at = 0;
  for (int k = start; k < start + kWordChars && k < static_cast<int>(sent.size()); ++k) {
    buffer[at++] = sent[k].i_r[0];
    buffer[at++] = sent[k].i_r[1];
    if (sent[k].i_r[0] == 0 && sent[k].i_r[1] == 0) {
      break;
    }
  }
  // Past the sentence the area holds blank records.
  while (at < 2 * kWordChars) {
    buffer[at++] = ' ';
  }
  buffer[at] = 0;
  return d - start + 1;
}

void pair_swap(Sentence sent, int g) {
  std::swap(sent[g].p_o_s, sent[g - 1].p_o_s);
  std::swap(sent[g].conj, sent[g - 1].conj);
}

void word_pass(Sentence sent, const PosTable& words, const PosTable& codes) {
  unsigned char buffer[2 * kWordChars + 1];
  int d = static_cast<int>(sent.size()) - 1;
  while (d > 0) {
    const int f = word_get(sent, d, buffer);
    const int s = d - f + 1;
    if (s == 0) {
      return;  // the first word is never looked up
    }
    const int g = s - 1;
    const PosEnt* e = words.pos_word(buffer, f);
    if (e == nullptr) {
      e = codes.pos_code(sent[d].p_o_s);
    }
    if (e != nullptr && !(sent[d].i_r[0] == 0x81 && sent[d].i_r[1] == 0x40)) {
      const int f2 = word_get(sent, g, buffer);
      // "#", the previous word's first ten characters at most, "#"
      unsigned char context[2 * kWordChars + 3];
      const std::size_t bytes = 2 * static_cast<std::size_t>(std::min(f2, kWordChars));
      context[0] = '#';
      std::memcpy(context + 1, buffer, bytes);
      context[bytes + 1] = '#';
      context[bytes + 2] = 0;
      if (sjis::instr(e->p_excl.data(), context) < 0) {
        apply_entry(sent, g, f2, *e);
      }
    }
    d = g;
  }
}

int run(const std::vector<std::string_view>& args) {
  const std::string in_name = reading::stage_input_name(args);
  std::optional<platform::Reader> in = reading::open_stage_input(args);
  if (!in) {
    fatal(cant_open(in_name));
  }
  if (reading::stage_output_is_input(args, *in)) {
    fatal(output_is_input(reading::stage_output_name(args)));
  }
  std::optional<platform::Writer> out = reading::open_stage_output(args);
  if (!out) {
    fatal(cant_open(args[2]));
  }
  std::vector<reading::MojiBuf> area(kSentenceRecords);
  const PosTable words = pos_load("postbl1.tbl");
  const PosTable codes = pos_load("postbl2.tbl");

  long sentences = 0;
  for (;;) {
    const int n = reading::read_sentence(*in, area);
    if (in->error()) {
      fatal(cant_read(in_name));
    }
    if (n < 0) {
      break;
    }
    if (++sentences % 10 == 0) {
      platform::write_stderr(progress(sentences));
    }
    const Sentence sent(area.data(), static_cast<std::size_t>(n));
    word_pass(sent, words, codes);
    reading::write_sentence(*out, sent);
    if (out->error()) {
      fatal(kDiskFull);
    }
  }
  // Records still buffered are written before the progress line is ended, so a full disk
  // is reported as it would be after any record.
  if (!out->flush()) {
    fatal(kDiskFull);
  }
  platform::write_stderr(kProgressEnd);
  in->close();
  if (!out->close()) {
    fatal(kDiskFull);
  }
  return kExitOk;
}

}  // namespace pos
