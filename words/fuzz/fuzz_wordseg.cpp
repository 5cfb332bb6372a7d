// Fuzzes the word dictionary reader and the word stage.
// Input: a part up to the first NUL that both describes words for a dictionary to build and is
// tried as a word dictionary file itself; then record lines, one sentence of them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "formats/word_dictionary.h"
#include "reading/fuzz/fuzz_input.h"
#include "formats/record.h"
#include "words/segmenter.h"

namespace {

// Characters a word may be made of: kanji, hiragana, katakana, small kana of both, 々, digits,
// a symbol, so that the words meet the records' characters often.
constexpr formats::Code kAlphabet[] = {0x93FA, 0x967B, 0x8CEA, 0x8D91, 0x82CD, 0x82CC, 0x82A2,
                                       0x82E9, 0x8341, 0x815B, 0x8158, 0x8250, 0x88EA, 0x8142,
                                       0x82E1, 0x8383, '1', 'a'};

std::vector<formats::WordSpec> words_of(std::span<const unsigned char> part) {
  std::vector<formats::WordSpec> words;
  std::size_t at = 0;
  while (at + 3 <= part.size()) {
    formats::WordSpec w;
    const std::size_t chars = part[at] % 4 + 1;
    w.word_class = static_cast<formats::WordClass>(part[at + 1] % formats::kWordClasses);
    w.form = static_cast<formats::WordForm>(part[at + 1] / formats::kWordClasses % 7);
    w.flags = part[at + 2];
    // the same byte sets the tags that weigh a word (kSuffixSense .. kKanaText) too
    w.tags = static_cast<std::uint16_t>(part[at + 2] << 3);
    at += 3;
    for (std::size_t k = 0; k < chars && at < part.size(); ++k, ++at) {
      w.surface.push_back(kAlphabet[part[at] % std::size(kAlphabet)]);
      // shares of 0 to 7 kana, some of them too long for a record, some ON
      const std::uint8_t share = static_cast<std::uint8_t>(part[at] >> 4 & 7);
      w.shares.push_back(static_cast<std::uint8_t>(share | (part[at] & 0x80)));
      for (std::size_t r = 0; r < share; ++r) w.reading.push_back(0x82A0 + (part[at] & 0x0F));
    }
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> rest(data, size);
  const auto part = fuzz_input::take_part(rest);

  // The part as a file: refused, or safe to look words up in.
  std::vector<unsigned char> raw(part.begin(), part.end());
  if (const auto d = formats::WordDictionary::from_bytes(raw)) {
    const formats::Codes text(kAlphabet, kAlphabet + std::size(kAlphabet));
    for (std::size_t i = 0; i < text.size(); ++i) {
      d->prefixes(std::span<const formats::Code>(text).subspan(i),
                  [&](std::size_t, std::span<const formats::WordEntry> entries) {
                    for (const auto& e : entries) {
                      (void)d->reading(e);
                      (void)d->shares(e);
                    }
                  });
      (void)d->kanji_readings(text[i]);
    }
  }

  // A dictionary built from the part always opens, and the stage changes nothing but
  // readings and word marks, marks only with "1", and finds a path through the whole
  // sentence: its last record always ends a word.
  const std::vector<unsigned char> bytes = formats::build_word_dictionary(words_of(part), {});
  const auto dictionary = formats::WordDictionary::from_bytes(bytes);
  if (!dictionary) __builtin_trap();
  std::vector<reading::MojiBuf> area = fuzz_input::read_records(rest, 256);
  const std::vector<reading::MojiBuf> before = area;
  words::Segmenter segmenter(*dictionary, &*dictionary);
  // The text around the sentence may be said to be written in kana whatever it holds.
  segmenter.segment(area, (size & 1) != 0 || words::Segmenter::kana_text(area));
  if (!area.empty() && area.back().seg != '1') __builtin_trap();
  for (std::size_t k = 0; k < area.size(); ++k) {
    reading::MojiBuf a = area[k];
    if (a.seg != before[k].seg && a.seg != '1') __builtin_trap();
    for (const unsigned char b : a.read) {
      if (b == 0 && std::memchr(before[k].read.data(), 0, before[k].read.size()) == nullptr) {
        __builtin_trap();  // a NUL would cut the written line
      }
    }
    a.seg = before[k].seg;
    a.read = before[k].read;
    if (std::memcmp(&a, &before[k], sizeof a) != 0) __builtin_trap();
  }
  return 0;
}
