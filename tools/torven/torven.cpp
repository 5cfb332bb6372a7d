// TORVEN: counts the characters of TORVEN.IN and lists them in TORVEN.OUT.
#include "tools/torven/torven.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/common/number_field.h"
#include "tools/torven/messages.h"

namespace torven {

Outcome count(platform::Reader& in, Counts& counts) {
  for (int c = in.get(); c >= 0; c = in.get()) {
    if (!opens_pair(static_cast<unsigned char>(c))) {
      ++counts.single[static_cast<unsigned>(c)];  // CR and LF are counted here but never listed
      continue;
    }
    const int t = in.get();
    if (t < 0) {
      return in.error() ? Outcome::kFailedRead : Outcome::kEndsInsidePair;
    }
    if (t < 0x40) {
      // No pair: the first byte stands alone, and a byte below 0x40 never opens one.
      ++counts.single[static_cast<unsigned>(c)];
      ++counts.single[static_cast<unsigned>(t)];
      continue;
    }
    ++counts.pair[static_cast<unsigned>(c) << 8 | static_cast<unsigned>(t)];
  }
  return in.error() ? Outcome::kFailedRead : Outcome::kCounted;
}

void list(const Counts& counts, platform::Writer& out) {
  auto line = [&out](unsigned char first, unsigned char second, std::uint64_t n) {
    out.put(first);
    out.put(second);
    out.write(tools::number_field(n, 5));
    out.put('\n');
  };
  for (unsigned b = 1; b <= 255; ++b) {
    if (b != '\r' && b != '\n' && counts.single[b] != 0) {
      line(static_cast<unsigned char>(b), ' ', counts.single[b]);
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFD; ++lead) {
    if (!opens_pair(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFF; ++trail) {
      const std::uint64_t n = counts.pair[lead << 8 | trail];
      if (n != 0) {
        line(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail), n);
      }
    }
  }
}

int run() {
  // The input is opened first, so a missing TORVEN.IN leaves TORVEN.OUT alone.
  auto in = platform::Reader::open(std::string(kInputName), platform::Mode::kBinary);
  if (!in) {
    platform::write_stderr(cannot_open(kInputName, std::strerror(errno)));
    return kExitFailed;
  }
  // Creating the list truncates it: it must not be the text (a link from one to the other).
  if (platform::is_same_file(*in, std::string(kOutputName))) {
    platform::write_stderr(cannot_create(kOutputName, "it is the input file"));
    return kExitFailed;
  }
  auto out = platform::Writer::create(std::string(kOutputName), platform::Mode::kText);
  if (!out) {
    platform::write_stderr(cannot_create(kOutputName, std::strerror(errno)));
    return kExitFailed;
  }
  Counts counts;
  switch (count(*in, counts)) {
    case Outcome::kCounted:
      break;
    case Outcome::kEndsInsidePair:
      platform::write_stderr(kTruncatedPair);  // nothing is listed: TORVEN.OUT stays empty
      return kExitFailed;
    case Outcome::kFailedRead:
      platform::write_stderr(kReadError);
      return kExitFailed;
  }
  list(counts, *out);
  if (!out->close()) {
    platform::write_stderr(kWriteError);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace torven
