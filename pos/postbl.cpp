// pos_load and the two lookups of the part-of-speech tables.
#include "pos/postbl.h"

#include <algorithm>

#include "platform/exit.h"
#include "pos/messages.h"
#include "reading/record.h"
#include "sjislib/sjislib.h"

namespace pos {
namespace {

// The tables' own double-byte rule: lead bytes run up to 0xAF, so half-width katakana
// 0xA1-0xAF take the next byte with them too.
bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0xAF) || (b >= 0xE0 && b <= 0xFC); }

constexpr int kLineEnd = -1;

class LineCursor {
 public:
  explicit LineCursor(std::span<const unsigned char> line) : line_(line) {}

  bool done() const { return at_ >= line_.size(); }
  unsigned char peek() const { return line_[at_]; }
  void skip() {
    if (!done()) {
      ++at_;
    }
  }
  unsigned char take() { return line_[at_++]; }

  // Copies a double-byte aware field into `out` (at most `room` bytes kept) up to a byte
  // for which `stop` holds, which is left unread. Gives that byte, or kLineEnd.
  template <class Stop>
  int field(unsigned char* out, std::size_t room, Stop stop) {
    std::size_t kept = 0;
    while (!done()) {
      const unsigned char b = peek();
      if (stop(b)) {
        return b;
      }
      // A trail byte is never a delimiter; a lead byte at the line's end stands alone.
      const std::size_t width = is_lead(b) && at_ + 1 < line_.size() ? 2 : 1;
      for (std::size_t k = 0; k < width; ++k, ++at_) {
        if (kept < room) {
          out[kept++] = line_[at_];
        }
      }
    }
    return kLineEnd;
  }

 private:
  std::span<const unsigned char> line_;
  std::size_t at_ = 0;
};

}  // namespace

PosEnt parse_line(std::span<const unsigned char> line) {
  line = line.first(std::find(line.begin(), line.end(), 0) - line.begin());
  PosEnt e{};
  e.p_def = {' ', ' '};
  LineCursor cur(line);
  if (cur.field(e.p_key.data(), e.p_key.size() - 1, [](unsigned char b) { return b == '@'; }) ==
      kLineEnd) {
    return e;
  }
  cur.skip();
  for (std::size_t k = 0; k < e.p_code.size() && !cur.done(); ++k) {
    e.p_code[k] = cur.take();
  }
  cur.skip();
  if (!cur.done() && cur.peek() == '#') {
    if (cur.field(e.p_excl.data(), e.p_excl.size() - 1, [](unsigned char b) { return b == ' '; }) ==
        ' ') {
      cur.skip();
    }
  } else {
    cur.skip();
  }
  const int end = cur.field(e.p_pat.data(), e.p_pat.size() - 1,
                            [](unsigned char b) { return b == '/' || b == '@'; });
  if (end == '/') {
    cur.skip();
    unsigned char pair[2];
    std::size_t got = 0;
    while (got < 2 && !cur.done()) {
      pair[got++] = cur.take();
    }
    // A default the line does not supply in full is no default: half a pair would put a
    // NUL into a record.
    if (got == 2) {
      e.p_def = {pair[0], pair[1]};
    }
  }
  return e;
}

void PosTable::add(const PosEnt& entry) { entries_.push_back(entry); }

void PosTable::finish() {
  constexpr std::size_t kCodes = 1 << 16;
  starts_.assign(kCodes + 1, 0);
  auto first_code = [](const PosEnt& e) { return sjis::knj2int(e.p_key[0], e.p_key[1]); };
  // A key shorter than one character fits no word: it is left out of the index.
  auto indexed = [](const PosEnt& e) { return e.p_key[0] != 0 && e.p_key[1] != 0; };
  for (const PosEnt& e : entries_) {
    if (indexed(e)) {
      ++starts_[first_code(e) + 1];
    }
  }
  for (std::size_t c = 0; c < kCodes; ++c) {
    starts_[c + 1] += starts_[c];
  }
  by_first_.assign(starts_[kCodes], 0);
  std::vector<std::uint32_t> fill(starts_.begin(), starts_.end() - 1);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    if (indexed(entries_[i])) {
      by_first_[fill[first_code(entries_[i])]++] = i;
    }
  }
  by_code_.fill(-1);
  for (std::size_t i = entries_.size(); i-- > 0;) {
    by_code_[entries_[i].p_code[1]] = static_cast<std::int32_t>(i);
  }
}

const PosEnt* PosTable::pos_word(const unsigned char* chars, int n) const {
  // A key holds at most 19 bytes, so a word of ten or more characters fits none.
  if (n < 1 || 2 * n >= static_cast<int>(sizeof(PosEnt::p_key)) || starts_.empty()) {
    return nullptr;
  }
  const unsigned code = sjis::knj2int(chars[0], chars[1]);
  for (std::uint32_t k = starts_[code]; k < starts_[code + 1]; ++k) {
    const PosEnt& e = entries_[by_first_[k]];
    if (sjis::varcmp(e.p_key.data(), chars, 2 * static_cast<std::size_t>(n)) == 0) {
      return &e;
    }
  }
  return nullptr;
}

const PosEnt* PosTable::pos_code(unsigned char code) const {
  const std::int32_t at = by_code_[code];
  return at < 0 || starts_.empty() ? nullptr : &entries_[static_cast<std::size_t>(at)];
}

PosTable pos_read(platform::Reader& file) {
  PosTable table;
  unsigned char line[reading::kLineBuffer];
  std::size_t len = 0;
  while (file.read_line(line, reading::kLineBuffer - 1, &len)) {
    table.add(parse_line(std::span<const unsigned char>(line, len)));
  }
  table.finish();
  return table;
}

PosTable pos_load(std::string_view name) {
  auto file = sjis::fopenenv(name, platform::Mode::kText, "TBL");
  if (!file) {
    platform::write_stderr(cant_open(name));
    throw platform::ProgramExit{kExitFatal};
  }
  return pos_read(*file);
}

}  // namespace pos
