// qorout's chain over records in memory, cut into sentences as each stage reads them.
#include "lib/qorout_chain.h"

#include <algorithm>
#include <cstring>

#include "pos/melko2.h"
#include "reading/line_reader.h"

namespace qor::detail {
namespace {

// A record as the next stage reads it back from its line: the line ends at a NUL, and the
// columns from there on read as spaces.
inline bool has_nul(const unsigned char* p) {
  std::uint64_t a, b;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 6, 8);  // bytes 6-13: together the 14 columns
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  return (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs;
}

inline void read_back(reading::MojiBuf& r) {
  auto* bytes = reinterpret_cast<unsigned char*>(&r);
  if (!has_nul(bytes)) return;
  const void* nul = std::memchr(bytes, 0, reading::kRecordColumns);
  const auto at = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes);
  std::memset(bytes + at, ' ', reading::kRecordColumns - at);
}

// Appends the records as the next stage reads them back.
void pass_on(std::span<const reading::MojiBuf> records, std::vector<reading::MojiBuf>& to) {
  if (records.empty()) return;  // memcpy may not be given the null data of empty vectors
  const std::size_t had = to.size();
  to.resize(had + records.size());
  std::memcpy(to.data() + had, records.data(), records.size_bytes());
  for (std::size_t k = had; k < to.size(); ++k) read_back(to[k]);
}

// The length of the complete sentence at `from` in `records` (up to and including the first
// "。" or "、", or `limit` records), or 0 when it is not complete yet.
std::size_t complete_sentence(const std::vector<reading::MojiBuf>& records, std::size_t from,
                              std::size_t limit) {
  const std::size_t scan = std::min(records.size() - from, limit);
  for (std::size_t k = 0; k < scan; ++k) {
    if (reading::ends_sentence(records[from + k])) return k + 1;
  }
  return records.size() - from >= limit ? limit : 0;
}

// A stage's intake: the records join those waiting for their sentence's end, and every
// sentence now complete goes through `sentence(at, count)` and leaves the waiting ones.
template <class Sentence>
void run_sentences(std::vector<reading::MojiBuf>& waiting,
                   std::span<const reading::MojiBuf> records, std::size_t limit,
                   Sentence sentence) {
  pass_on(records, waiting);
  std::size_t at = 0;
  while (const std::size_t n = complete_sentence(waiting, at, limit)) {
    sentence(at, n);
    at += n;
  }
  waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

QoroutChain::QoroutChain(const Tables& tables, output::Formatter& form)
    : tables_(tables),
      form_(form),
      kanaro_(tables.kanaro),
      kana2ro_([this](const unsigned char* kana, unsigned char* out) { kanaro_.kana2ro(kana, out); }),
      batch_(reading::kBatchRecords) {}

bool QoroutChain::read(platform::Reader& in, std::int64_t end) {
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

void QoroutChain::to_super(std::span<const reading::MojiBuf> records) {
  run_sentences(super_, records, segment::kSentenceRecords,
                [this](std::size_t at, std::size_t n) { super_sentence(at, n); });
}

void QoroutChain::super_sentence(std::size_t at, std::size_t count) {
  const std::span<reading::MojiBuf> sentence(super_.data() + at, count);
  segment::table_pass(sentence, tables_.segments);
  segment::end_rule(sentence, kana2ro_);
  to_melko2(sentence);
}

void QoroutChain::to_melko2(std::span<const reading::MojiBuf> records) {
  run_sentences(melko2_, records, pos::kSentenceRecords,
                [this](std::size_t at, std::size_t n) { melko2_sentence(at, n); });
}

void QoroutChain::melko2_sentence(std::size_t at, std::size_t count) {
  const std::span<reading::MojiBuf> sentence(melko2_.data() + at, count);
  pos::word_pass(sentence, tables_.words, tables_.codes);
  for (reading::MojiBuf& r : sentence) read_back(r);
  form_.records(sentence);
}

void QoroutChain::finish() {
  if (!super_.empty()) {
    super_sentence(0, super_.size());
    super_.clear();
  }
  if (!melko2_.empty()) {
    melko2_sentence(0, melko2_.size());
    melko2_.clear();
  }
}

}  // namespace qor::detail
