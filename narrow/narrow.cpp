// narrow: full-width letters, digits and symbols of standard input to ASCII.
#include "narrow/narrow.h"

#include "narrow/messages.h"
#include "sjislib/sjislib.h"

namespace narrow {
namespace {

constexpr bool is_lead(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

}  // namespace

WidthTable::WidthTable() {
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    if (!is_lead(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      unsigned char in[3] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail),
                             0};
      unsigned char out[3] = {};
      sjis::wide2asc(out, in, 1);
      // wide2asc gives a space both for the ideographic space and for a character it cannot
      // convert; only the ideographic space really becomes one.
      const bool stays = out[0] == ' ' && sjis::knj2int(in[0], in[1]) != 0x8140;
      table_[lead << 8 | trail] = stays ? 0 : out[0];
    }
  }
}

int filter(platform::Reader& in, platform::Writer& out) {
  const WidthTable width;
  bool mid_line = false;  // some byte of the current line has been written
  int c = in.get();
  while (c >= 0 && !out.error()) {
    const auto b = static_cast<unsigned char>(c);
    if (!is_lead(b)) {
      out.put(b);  // an LF goes out as CR LF
      mid_line = b != '\n';
      c = in.get();
      continue;
    }
    mid_line = true;
    const int next = in.get();
    if (next < 0 || next == '\n') {
      out.put(b);  // a first byte at the end of a line stays as it is
      c = next;
      continue;
    }
    const auto trail = static_cast<unsigned char>(next);
    if (const unsigned char ascii = width.ascii(b, trail)) {
      out.put(ascii);
    } else {
      out.put(b);
      out.put(trail);
    }
    c = in.get();
  }
  if (in.error()) {
    platform::write_stderr(kReadError);
    return kExitFailed;
  }
  if (mid_line) {
    out.put('\n');  // every line is written with a line end, the last one too
  }
  if (!out.close()) {
    platform::write_stderr(kDiskFull);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace narrow
