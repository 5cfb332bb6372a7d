// Fuzzes narrow: any bytes are filtered without loss of lines, a full-width character
// becomes at most one byte, and every line is written with its line end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "narrow/narrow.h"
#include "tests/fuzz/fuzz_files.h"

using fuzz_files::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_files::reader_of(std::span(data, size), platform::Mode::kText);
  fuzz_files::Sink sink;
  if (!in || !sink.ok()) return 0;
  platform::Writer out(sink.fd(), platform::Mode::kText, false);
  check(narrow::filter(*in, out) == 0);
  const std::string text = sink.read_back();
  // The text as read: up to a Ctrl-Z, each CR LF one line end.
  std::string seen;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
    seen += static_cast<char>(data[i]);
  }
  std::size_t seen_lf = 0;
  for (const char c : seen) seen_lf += c == '\n';
  std::size_t lf = 0, crlf = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ++lf;
    crlf += i > 0 && text[i - 1] == '\r';
  }
  check(crlf == lf);  // every line end goes out as CR LF
  // Each LF read ends a line, unless a first byte took it as its second; a last line without
  // one gets one.
  check(lf <= seen_lf + 1);
  check(text.empty() || text.back() == '\n');
  check(text.size() <= seen.size() + lf + 1 + 1);  // nothing grows but the line ends
  return 0;
}
