// The design's chain over records in memory, cut into sentences as each stage reads them.
#include "lib/design.h"

#include <algorithm>
#include <cstring>

#include "pos/melko2.h"
#include "reading/line_reader.h"

namespace qor::detail {
namespace {

bool ends_sentence(const reading::MojiBuf& r) {
  return r.i_r[0] == 0x81 && (r.i_r[1] == 0x42 || r.i_r[1] == 0x41);  // 。 、
}

// A record as the next stage reads it back from its line: the line ends at a NUL, and the
// columns from there on read as spaces.
reading::MojiBuf as_read_back(const reading::MojiBuf& r) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
  const void* nul = std::memchr(bytes, 0, reading::kRecordColumns);
  if (nul == nullptr) return r;
  reading::MojiBuf back = r;
  auto* out = reinterpret_cast<unsigned char*>(&back);
  const auto at = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes);
  std::memset(out + at, ' ', reading::kRecordColumns - at);
  return back;
}

// The length of the complete sentence at the front of `records` (up to and including the
// first "。" or "、", or `limit` records), or 0 when it is not complete yet.
std::size_t complete_sentence(const std::vector<reading::MojiBuf>& records, std::size_t limit) {
  const std::size_t scan = std::min(records.size(), limit);
  for (std::size_t k = 0; k < scan; ++k) {
    if (ends_sentence(records[k])) return k + 1;
  }
  return records.size() >= limit ? limit : 0;
}

}  // namespace

DesignChain::DesignChain(const Tables& tables, output::Formatter& form)
    : tables_(tables),
      form_(form),
      kanaro_(tables.kanaro),
      kana2ro_([this](const unsigned char* kana, unsigned char* out) { kanaro_.kana2ro(kana, out); }),
      batch_(reading::kBatchRecords) {}

bool DesignChain::read(platform::Reader& in, std::int64_t end) {
  reading::LineReader reader(in, false);
  for (;;) {
    const reading::LineRead got = reader.read_pairs();
    if (got.failed) return false;
    const reading::MojiBuf fresh = reading::fresh_record();
    const auto& pairs = reader.pairs();
    for (std::size_t k = 0; k < got.count; ++k) {
      batch_[k] = fresh;
      batch_[k].i_r = {pairs[2 * k], pairs[2 * k + 1]};
    }
    const std::span<reading::MojiBuf> used(batch_.data(), got.count);
    tables_.reading->analyse(used);
    to_super(used);
    if (got.end || (end >= 0 && in.tell() >= end)) return true;
  }
}

void DesignChain::to_super(std::span<const reading::MojiBuf> records) {
  for (const reading::MojiBuf& r : records) super_.push_back(as_read_back(r));
  while (const std::size_t n = complete_sentence(super_, segment::kSentenceRecords)) {
    super_sentence(n);
  }
}

void DesignChain::super_sentence(std::size_t count) {
  const std::span<reading::MojiBuf> sentence(super_.data(), count);
  segment::table_pass(sentence, tables_.segments);
  segment::end_rule(sentence, kana2ro_);
  to_melko2(sentence);
  super_.erase(super_.begin(), super_.begin() + static_cast<std::ptrdiff_t>(count));
}

void DesignChain::to_melko2(std::span<const reading::MojiBuf> records) {
  for (const reading::MojiBuf& r : records) melko2_.push_back(as_read_back(r));
  while (const std::size_t n = complete_sentence(melko2_, pos::kSentenceRecords)) {
    melko2_sentence(n);
  }
}

void DesignChain::melko2_sentence(std::size_t count) {
  const std::span<reading::MojiBuf> sentence(melko2_.data(), count);
  pos::word_pass(sentence, tables_.words, tables_.codes);
  for (reading::MojiBuf& r : sentence) r = as_read_back(r);
  form_.records(sentence);
  melko2_.erase(melko2_.begin(), melko2_.begin() + static_cast<std::ptrdiff_t>(count));
}

void DesignChain::finish() {
  if (!super_.empty()) super_sentence(super_.size());
  if (!melko2_.empty()) melko2_sentence(melko2_.size());
}

}  // namespace qor::detail
