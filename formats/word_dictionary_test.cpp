// word.dic: what is built is found again, prefix by prefix, and a damaged file is refused.
#include "formats/word_dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace formats {
namespace {

constexpr Code kKyo = 0x8DA1, kHi = 0x93FA, kHon = 0x967B;  // 今 日 本
constexpr Code kHa = 0x82CD;                                  // は

WordSpec word(Codes surface, Codes reading, std::vector<std::uint8_t> shares,
              WordClass c = WordClass::noun, std::uint8_t flags = 0) {
  WordSpec w;
  w.surface = std::move(surface);
  w.reading = std::move(reading);
  w.shares = std::move(shares);
  w.word_class = c;
  w.flags = flags;
  return w;
}

struct Found {
  std::size_t length;
  std::vector<Codes> readings;
};

std::vector<Found> lookup(const WordDictionary& d, Codes text,
                          WordDictionary::Steps* steps = nullptr) {
  std::vector<Found> out;
  d.prefixes(text, [&](std::size_t length, std::span<const WordEntry> entries) {
    Found f{length, {}};
    for (const auto& e : entries) {
      const auto r = d.reading(e);
      f.readings.emplace_back(r.begin(), r.end());
    }
    out.push_back(f);
  }, steps);
  return out;
}

bool operator==(const Found& a, const Found& b) {
  return a.length == b.length && a.readings == b.readings;
}

TEST(WordDictionary, RememberedStepsFindWhatTheTrieHolds) {
  // Far more nodes than the steps have slots, so that nodes share them, and texts that pass
  // through the same busy nodes again and again.
  std::vector<WordSpec> words;
  for (Code a = 0; a < 40; ++a) {
    for (Code b = 0; b < 40; ++b) {
      for (Code c = 0; c < 40; c += 3) {
        const Code kana = static_cast<Code>(0x82A0 + (a + b + c) % 80);
        words.push_back(word({static_cast<Code>(0x889F + a), static_cast<Code>(0x889F + b),
                              static_cast<Code>(0x889F + c)},
                             {kana, kana, kana}, {1, 1, 1}));
      }
      words.push_back(word({static_cast<Code>(0x889F + a), static_cast<Code>(0x889F + b)},
                           {static_cast<Code>(0x82A0 + a % 80), 0x82A2}, {1, 1}));
    }
  }
  const auto bytes = build_word_dictionary(words, {});
  const auto d = WordDictionary::from_bytes(bytes);
  ASSERT_TRUE(d);
  WordDictionary::Steps steps(64);
  for (int round = 0; round < 2; ++round) {
    for (Code a = 0; a < 42; ++a) {
      for (Code b = 0; b < 42; b += 1 + round) {
        for (Code c = 0; c < 42; c += 2) {
          const Codes text = {static_cast<Code>(0x889F + a), static_cast<Code>(0x889F + b),
                              static_cast<Code>(0x889F + c), kHa};
          const auto plain = lookup(*d, text);
          ASSERT_EQ(lookup(*d, text, &steps), plain);
          ASSERT_EQ(plain.size(), (a < 40 && b < 40) + (a < 40 && b < 40 && c < 40 && c % 3 == 0));
        }
      }
    }
  }
}

TEST(WordDictionary, FindsEverySurfaceThatStartsTheText) {
  const Codes kyou = {0x82AB, 0x82E5, 0x82A4}, konnichi = {0x82B1, 0x82F1, 0x82C9, 0x82BF};
  const Codes hi = {0x82D0}, nihon = {0x82C9, 0x82D9, 0x82F1};
  const auto bytes = build_word_dictionary(
      {word({kKyo, kHi}, kyou, {2, 1}, WordClass::noun, kPriority | kSpecialReading),
       word({kHi, kHon}, nihon, {1 | kOnShare, 2 | kOnShare}),
       word({kKyo, kHi}, konnichi, {2 | kOnShare, 2 | kOnShare}, WordClass::noun, kPriority),
       word({kHi}, hi, {1}), word({kHa}, {kHa}, {1}, WordClass::particle)},
      {{kHi, {{{0x82D0}, false}, {{0x82C9, 0x82BF}, true}}}});
  const auto d = WordDictionary::from_bytes(bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->size(), 5u);

  // Both readings of 今日 in the order given; nothing for a prefix that is no word (今).
  auto found = lookup(*d, {kKyo, kHi, kHon});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].length, 2u);
  EXPECT_EQ(found[0].readings, (std::vector<Codes>{kyou, konnichi}));

  // Shortest first; the text may end inside a longer surface.
  found = lookup(*d, {kHi, kHon, kHa});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].length, 1u);
  EXPECT_EQ(found[1].length, 2u);
  EXPECT_EQ(found[1].readings, (std::vector<Codes>{nihon}));
  EXPECT_EQ(lookup(*d, {kHi}).size(), 1u);
  EXPECT_TRUE(lookup(*d, {kHon}).empty());
  EXPECT_TRUE(lookup(*d, {}).empty());

  // Shares and the class come back with the entry.
  d->prefixes(Codes{kKyo, kHi}, [&](std::size_t, std::span<const WordEntry> entries) {
    EXPECT_EQ(std::vector<std::uint8_t>(d->shares(entries[1]).begin(), d->shares(entries[1]).end()),
              (std::vector<std::uint8_t>{2 | kOnShare, 2 | kOnShare}));
    EXPECT_EQ(entries[0].flags, kPriority | kSpecialReading);
  });

  // A caller that remembers surfaces is asked first for each, and given only those it has not
  // seen, with the same entries as the plain walk gives.
  std::vector<std::size_t> asked, given;
  const WordEntry* first = nullptr;
  d->prefixes(
      Codes{kHi, kHon, kHa},
      [&](std::size_t length, std::span<const WordEntry> entries) {
        asked.push_back(length);
        if (length == 1) first = entries.data();
        return length == 1;
      },
      [&](std::size_t length, std::span<const WordEntry> entries) {
        given.push_back(length);
        EXPECT_EQ(d->reading(entries[0]).size(), nihon.size());
      });
  EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(given, (std::vector<std::size_t>{2}));
  d->prefixes(Codes{kHi}, [&](std::size_t, std::span<const WordEntry> entries) {
    EXPECT_EQ(entries.data(), first);  // the place a caller remembers is the surface's own
  });

  const auto readings = d->kanji_readings(kHi);
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_EQ(readings[1].kana, (Codes{0x82C9, 0x82BF}));
  EXPECT_TRUE(readings[1].on);
  EXPECT_TRUE(d->kanji_readings(kHon).empty());
}

TEST(WordDictionary, LeavesOutWordsWhoseSharesDoNotAddUp) {
  std::size_t skipped = 0;
  const auto bytes = build_word_dictionary(
      {word({kHi}, {0x82D0}, {2}), word({kHon}, {0x82D9}, {1, 1}), word({}, {}, {})}, {},
      &skipped);
  EXPECT_EQ(skipped, 3u);
  const auto d = WordDictionary::from_bytes(bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->size(), 0u);
}

TEST(WordDictionary, RefusesDamagedFiles) {
  const auto good = build_word_dictionary({word({kHi}, {0x82D0}, {1})}, {{kHi, {{{0x82D0}, false}}}});
  ASSERT_TRUE(WordDictionary::from_bytes(good));
  // Cut short anywhere, or any header field made wrong: refused, never read past the end.
  for (std::size_t cut = 0; cut < good.size(); cut += 997) {
    std::vector<unsigned char> shorter(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_FALSE(WordDictionary::from_bytes(shorter)) << cut;
  }
  for (std::size_t at = 0; at < sizeof(Header); ++at) {
    auto bad = good;
    bad[at] ^= 0xFF;
    // Flipping a reserved byte is harmless; every other byte makes the file invalid.
    if (at >= offsetof(Header, reserved)) continue;
    EXPECT_FALSE(WordDictionary::from_bytes(bad)) << at;
  }
  // Nodes and entries are checked where a lookup meets them: an entry pointing past the pool
  // or claiming another length is never handed out, and the walk stops there.
  Header h{};
  std::memcpy(&h, good.data(), sizeof h);
  for (const auto damage : {0, 1}) {
    auto bad = good;
    WordEntry e{};
    std::memcpy(&e, bad.data() + h.entries_offset, sizeof e);
    if (damage == 0) e.reading = 0xFFFFFF00u;
    else e.surface_length = 3;
    std::memcpy(bad.data() + h.entries_offset, &e, sizeof e);
    const auto d = WordDictionary::from_bytes(bad);
    ASSERT_TRUE(d);
    EXPECT_TRUE(lookup(*d, {kHi}).empty());
  }
  EXPECT_FALSE(WordDictionary::open("/nonexistent/word.dic"));
  EXPECT_FALSE(WordDictionary::open("/dev/zero"));
}

}  // namespace
}  // namespace formats
