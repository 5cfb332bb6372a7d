// The entries of a surface that stay on the lattice, with their costs, remembered for the
// context they were weighed in: text repeats its words, and a surface in the same context
// always comes out the same, so most lookups skip the weighing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/word_dictionary.h"

namespace words {

class CostMemo {
 public:
  struct Kept {
    std::uint32_t entry;  // index among the surface's entries
    int cost;
    std::uint8_t left = 0, right = 0;  // what the lattice's connection costs ask of the word
    // What the path needs of the entry, kept here so that a remembered surface is put on the
    // lattice without reading its entries from the dictionary again.
    formats::WordClass word_class = formats::WordClass::noun;
    formats::WordForm form = formats::WordForm::base;
    std::uint16_t tags = 0;
  };

  // What a surface is weighed by: its entries (one place in the dictionary for each surface),
  // a few bits of what stands around it, and the reading stage's kana for its characters.
  struct Key {
    std::span<const formats::WordEntry> entries;
    std::uint32_t context;
    std::span<const formats::Code> own;
  };

  CostMemo() : slots_(kSlots) {}

  // The entries kept for the key, when it was met before.
  bool find(const Key& key, std::span<const Kept>& kept) const {
    const Slot& s = slots_[probe(key, hash(key))];
    if (s.entries == nullptr) return false;
    kept = std::span<const Kept>(kept_).subspan(s.kept_begin, s.kept_length);
    return true;
  }

  void insert(const Key& key, std::span<const Kept> kept) {
    // Full enough that probes grow long: start again rather than grow, so that the memory a
    // segmenter holds stays small whatever the text.
    if (used_ >= kSlots / 2 || own_.size() + key.own.size() > kPoolLimit ||
        kept_.size() + kept.size() > kPoolLimit) {
      clear();
    }
    // What a slot's narrow fields cannot hold is not remembered (and weighed again when met).
    if (key.entries.empty() || key.entries.size() > 0xFFFF || key.own.size() > 0xFF ||
        kept.size() > 0xFF) {
      return;
    }
    Slot& s = slots_[probe(key, hash(key))];
    if (s.entries != nullptr) return;
    s = Slot{key.entries.data(),
             static_cast<std::uint32_t>(own_.size()),
             static_cast<std::uint32_t>(kept_.size()),
             key.context,
             static_cast<std::uint16_t>(key.entries.size()),
             static_cast<std::uint8_t>(key.own.size()),
             static_cast<std::uint8_t>(kept.size())};
    own_.insert(own_.end(), key.own.begin(), key.own.end());
    kept_.insert(kept_.end(), kept.begin(), kept.end());
    ++used_;
  }

 private:
  // 768 KiB of slots: a thread's half of them fill with the surfaces of some thousand lines
  // before the table is cleared, and the table stays within a core's own cache. (Twice as many
  // is faster still, but a word stage on every core then passes its memory budget.)
  static constexpr std::size_t kSlots = std::size_t{1} << 15;
  static constexpr std::size_t kPoolLimit = std::size_t{1} << 18;

  // 24 bytes, so that the table stays in the cache a thread has.
  struct Slot {
    const formats::WordEntry* entries = nullptr;
    std::uint32_t own_begin = 0;
    std::uint32_t kept_begin = 0;
    std::uint32_t context = 0;
    std::uint16_t count = 0;  // of the entries
    std::uint8_t own_length = 0;
    std::uint8_t kept_length = 0;
  };
  static_assert(sizeof(Slot) == 24);

  static std::uint32_t hash(const Key& key) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.entries.data()) * 0x9E3779B97F4A7C15ULL;
    h ^= key.context + 0x7F4A7C15U + (h << 6) + (h >> 2);
    for (const formats::Code c : key.own) h = (h ^ c) * 0x100000001B3ULL;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }

  // The slot holding the key, or the empty one where it would go.
  std::size_t probe(const Key& key, std::uint32_t h) const {
    for (std::size_t at = h & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
      const Slot& s = slots_[at];
      if (s.entries == nullptr) return at;
      if (s.entries == key.entries.data() && s.count == key.entries.size() &&
          s.context == key.context && s.own_length == key.own.size() &&
          std::equal(key.own.begin(), key.own.end(), own_.begin() + s.own_begin)) {
        return at;
      }
    }
  }

  void clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    own_.clear();
    kept_.clear();
    used_ = 0;
  }

  std::vector<Slot> slots_;
  std::vector<formats::Code> own_;
  std::vector<Kept> kept_;
  std::size_t used_ = 0;
};

}  // namespace words
