// pos_load and the two lookups of the part-of-speech tables.
#include "pos/postbl.h"

#include <algorithm>

#include "platform/exit.h"
#include "pos/messages.h"
#include "formats/record.h"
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
  by_first_.clear();
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const PosEnt& e = entries_[i];
    // A key shorter than one character fits no word: it is left out.
    if (e.p_key[0] != 0 && e.p_key[1] != 0) {
      by_first_.push_back({sjis::knj2int(e.p_key[0], e.p_key[1]), i});
    }
  }
  std::stable_sort(by_first_.begin(), by_first_.end(),
                   [](const Slot& a, const Slot& b) { return a.first < b.first; });
  by_code_.fill(-1);
  for (std::size_t i = entries_.size(); i-- > 0;) {
    by_code_[entries_[i].p_code[1]] = static_cast<std::int32_t>(i);
  }
  finished_ = true;
}

const PosEnt* PosTable::pos_word(const unsigned char* chars, int n) const {
  // A key holds at most 19 bytes, so a word of ten or more characters fits none.
  if (n < 1 || 2 * n >= static_cast<int>(sizeof(PosEnt::p_key)) || !finished_) {
    return nullptr;
  }
  const unsigned code = sjis::knj2int(chars[0], chars[1]);
  auto at = std::lower_bound(by_first_.begin(), by_first_.end(), code,
                             [](const Slot& s, unsigned c) { return s.first < c; });
  for (; at != by_first_.end() && at->first == code; ++at) {
    const PosEnt& e = entries_[at->entry];
    if (sjis::varcmp(e.p_key.data(), chars, 2 * static_cast<std::size_t>(n)) == 0) {
      return &e;
    }
  }
  return nullptr;
}

const PosEnt* PosTable::pos_code(unsigned char code) const {
  const std::int32_t at = finished_ ? by_code_[code] : -1;
  return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)];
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
