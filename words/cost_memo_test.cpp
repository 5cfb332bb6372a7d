// The memo must hand back exactly what was stored for a key, never another key's entries,
// however full it gets: a wrong answer would silently change readings.
#include "words/cost_memo.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace words {
namespace {

using formats::Code;
using formats::WordEntry;

TEST(CostMemo, KeysDifferingInAnyPartAreApart) {
  std::array<WordEntry, 3> entries{};
  const std::span<const WordEntry> first(entries.data(), 1), second(entries.data() + 1, 1),
      both(entries.data(), 2);
  const std::vector<Code> ka{0x82A9}, ki{0x82AB}, kaki{0x82A9, 0x82AB};
  CostMemo memo;
  const std::vector<CostMemo::Key> keys = {
      {first, 0, {}}, {second, 0, {}}, {first, 2, {}},   {first, 0, ka},
      {first, 0, ki}, {first, 0, kaki}, {both, 0, {}},
      // Context bits above the low sixteen are the key's too.
      {first, 0x10000, {}}, {first, 0x10002, {}},
  };
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::vector<CostMemo::Kept> kept{{static_cast<std::uint32_t>(k), static_cast<int>(10 * k)}};
    memo.insert(keys[k], kept);
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::span<const CostMemo::Kept> got;
    ASSERT_TRUE(memo.find(keys[k], got)) << k;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].entry, k);
    EXPECT_EQ(got[0].cost, static_cast<int>(10 * k));
  }
  std::span<const CostMemo::Kept> got;
  EXPECT_FALSE(memo.find({second, 2, ka}, got));
}

TEST(CostMemo, StaysRightWhenItFillsAndStartsAgain) {
  // Far more keys than the memo holds: a key is either found with its own entries or not found.
  std::vector<WordEntry> entries(100000);
  CostMemo memo;
  for (std::size_t round = 0; round < 2; ++round) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::vector<Code> own{static_cast<Code>(k & 0xFFFF), static_cast<Code>(round)};
      std::span<const CostMemo::Kept> got;
      if (memo.find({{&entries[k], 1}, 1, own}, got)) {
        ASSERT_EQ(got.size(), k % 3 + 1);
        EXPECT_EQ(got.back().cost, static_cast<int>(k + round));
        continue;
      }
      const std::vector<CostMemo::Kept> kept(k % 3 + 1, {0, static_cast<int>(k + round)});
      memo.insert({{&entries[k], 1}, 1, own}, kept);
      ASSERT_TRUE(memo.find({{&entries[k], 1}, 1, own}, got)) << k;
      EXPECT_EQ(got.size(), kept.size());
    }
  }
}

}  // namespace
}  // namespace words
