// The reading stage's view of where a text may be cut, written out plainly: the model that
// the chunker's tests and its fuzz target check the chunker against.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace scale {

// The reading stage, written out plainly: DOS text mode, batches of
// 256 byte pairs ended by an LF, records up to the first half-width space of a batch.
// Gives the offsets after line-ending LFs at which the records so far end a sentence.
inline std::set<std::int64_t> model_safe_offsets(const std::string& raw) {
  std::vector<std::pair<unsigned char, std::int64_t>> text;  // byte, raw offset after it
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == 0x1A) {
      break;
    }
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      continue;
    }
    text.emplace_back(c, static_cast<std::int64_t>(i + 1));
  }
  std::set<std::int64_t> safe;
  unsigned int last_record = 0;
  bool any_record = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::vector<unsigned int> batch;
    std::optional<std::int64_t> line_end;
    while (batch.size() < 256 && at < text.size()) {
      const unsigned char c = text[at++].first;
      if (c == '\n') {
        line_end = text[at - 1].second;
        break;
      }
      if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) {
        const unsigned int trail = at < text.size() ? text[at++].first : 0xFF;
        batch.push_back(c << 8 | trail);
      } else {
        batch.push_back(c << 8 | 0x20);
      }
    }
    for (const unsigned int code : batch) {
      if (code >> 8 == 0x20) {
        break;
      }
      last_record = code;
      any_record = true;
    }
    if (line_end && (!any_record || last_record == 0x8142 || last_record == 0x8141)) {
      safe.insert(*line_end);
    }
  }
  return safe;
}

}  // namespace scale
