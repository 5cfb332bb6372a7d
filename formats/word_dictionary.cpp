// word.dic: building the trie over the surfaces, and checking a file once before it is used.
#include "formats/word_dictionary.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

namespace formats {

namespace {

// Written into every header and compared in from_bytes, which refuses bytes with any other value
// here. The sections hold raw structs, so a change to their layout needs a new value or old files
// would be misread.
constexpr char kMagic[8] = {'Q', 'O', 'R', 'W', 'D', 'I', 'C', '3'};
// One root slot for each value of a 16-bit code, so a word's first character is found by direct
// indexing and needs no search.
constexpr std::size_t kRootSize = 65536;
// kan.idx caps the tables at 2 GiB; a word dictionary keeps well below its u32 offsets too.
constexpr std::size_t kMaxFile = std::size_t{1} << 31;

// Appends the value's bytes just as they lie in memory. The structs are therefore the file format
// itself, in the machine's own byte order, and from_bytes views them without converting anything.
template <class T>
void append(std::vector<unsigned char>& out, const T& value) {
  const auto* p = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}
void align4(std::vector<unsigned char>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// A trie node while building. The map keeps the children in ascending code order, and the layout
// carries that order into the file, where child() relies on it for its binary search.
struct BuildNode {
  Code code = 0;
  std::map<Code, std::size_t> children;  // code to BuildNode index
  std::vector<std::size_t> words;        // indices into the sorted words
};

}  // namespace

// Drops malformed words, grows a trie over the surfaces, lays it out in slots, fills the pool and
// writes the sections. `skipped`, when given, receives the number of words dropped; kanji readings
// left out are not counted in it.
std::vector<unsigned char> build_word_dictionary(std::vector<WordSpec> words,
                                                 std::vector<KanjiSpec> kanji,
                                                 std::size_t* skipped) {
  std::size_t dropped = 0;
  // Lengths are stored in one byte, hence the limit of 255. There must be one share per surface
  // character, and the share lengths must add up to the reading: shares of lengths 2 and 1 need a
  // reading of exactly 3 kana.
  std::erase_if(words, [&](const WordSpec& w) {
    const bool bad = w.surface.empty() || w.surface.size() > 255 || w.reading.size() > 255 ||
                     w.shares.size() != w.surface.size() ||
                     std::accumulate(w.shares.begin(), w.shares.end(), std::size_t{0},
                                     [](std::size_t s, std::uint8_t b) {
                                       return s + (b & kShareLength);
                                     }) != w.reading.size();
    dropped += bad;
    return bad;
  });
  if (skipped != nullptr) *skipped = dropped;
  // Stable, so words with the same surface keep the order the caller gave them, and their entries
  // are stored in that order.
  std::stable_sort(words.begin(), words.end(),
                   [](const WordSpec& a, const WordSpec& b) { return a.surface < b.surface; });

  // The trie in memory, then laid out breadth first so that every node's children are
  // contiguous and the nodes near the root, which every lookup touches, lie together.
  std::vector<BuildNode> tree(1);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::size_t node = 0;
    for (const Code c : words[i].surface) {
      auto it = tree[node].children.find(c);
      if (it == tree[node].children.end()) {
        tree.push_back(BuildNode{c, {}, {}});
        // tree[node] is looked up afresh because the push_back above may have moved the whole
        // vector; a reference held across it would dangle.
        it = tree[node].children.emplace(c, tree.size() - 1).first;
      }
      node = it->second;
    }
    tree[node].words.push_back(i);
  }

  // Which nodes lead to an entry that is not only a name: a child is made after its parent,
  // so walking the nodes backwards meets every child first.
  std::vector<bool> leads(tree.size(), false);
  // A node gets the mark from its own words or from a marked child. If AB is only a name and AC is
  // an ordinary word, then C, A and the root are marked and B is not.
  for (std::size_t i = tree.size(); i-- > 0;) {
    for (const std::size_t w : tree[i].words) {
      if (!(words[w].flags & kFromNames)) leads[i] = true;
    }
    for (const auto& [code, child] : tree[i].children) {
      if (leads[child]) leads[i] = true;
    }
  }

  // Slot 0 stays empty so that 0 can mean "no node" in the root table and in first_child. For the
  // surfaces AB, AC and D, the slots are A=1, D=2, B=3, C=4.
  std::vector<std::size_t> order;       // BuildNode index of each laid-out node (from 1)
  std::vector<std::uint32_t> position(tree.size(), 0);
  order.push_back(0);                   // slot 0: unused
  std::vector<std::size_t> queue;
  for (const auto& [code, child] : tree[0].children) queue.push_back(child);
  // Walked by index because the loop appends to the queue. A node's children are pushed together,
  // so their slots are consecutive and one first slot with a count describes them all.
  for (std::size_t q = 0; q < queue.size(); ++q) {
    position[queue[q]] = static_cast<std::uint32_t>(order.size());
    order.push_back(queue[q]);
    for (const auto& [code, child] : tree[queue[q]].children) queue.push_back(child);
  }

  std::vector<unsigned char> pool;
  std::vector<WordEntry> entries;
  std::vector<TrieNode> nodes(order.size());
  for (std::size_t slot = 1; slot < order.size(); ++slot) {
    const BuildNode& b = tree[order[slot]];
    TrieNode& n = nodes[slot];
    n.code = b.code;
    n.flags = leads[order[slot]] ? kLeadsToWord : 0;
    n.child_count = static_cast<std::uint16_t>(b.children.size());
    // The map's first child has the lowest code and so the lowest slot of the group; a leaf stores
    // 0.
    n.first_child = b.children.empty() ? 0 : position[b.children.begin()->second];
    n.entry_begin = static_cast<std::uint32_t>(entries.size());
    // The count field has 16 bits, so at most the first 65535 words of one surface are stored.
    n.entry_count = static_cast<std::uint16_t>(std::min<std::size_t>(b.words.size(), 65535));
    for (std::size_t k = 0; k < n.entry_count; ++k) {
      const WordSpec& w = words[b.words[k]];
      // The padding comes before the offset is taken, so e.reading is even. The shares follow the
      // kana directly and may leave the pool at an odd size, which the next entry then pads.
      if (pool.size() % 2 != 0) pool.push_back(0);  // kana codes are read as u16
      WordEntry e{};
      e.reading = static_cast<std::uint32_t>(pool.size());
      e.reading_length = static_cast<std::uint8_t>(w.reading.size());
      e.surface_length = static_cast<std::uint8_t>(w.surface.size());
      e.word_class = w.word_class;
      e.flags = w.flags;
      e.form = w.form;
      e.rank = w.rank;
      e.bias = w.bias;
      e.senses = w.senses;
      e.tags = w.tags;
      for (const Code c : w.reading) append(pool, c);
      pool.insert(pool.end(), w.shares.begin(), w.shares.end());
      entries.push_back(e);
    }
  }

  std::sort(kanji.begin(), kanji.end(),
            [](const KanjiSpec& a, const KanjiSpec& b) { return a.code < b.code; });
  std::vector<KanjiEntry> kanji_entries;
  for (const KanjiSpec& k : kanji) {
    // Equal codes are adjacent after the sort, and only the first of them gets an entry, so
    // kanji_readings finds a single match.
    if (!kanji_entries.empty() && kanji_entries.back().code == k.code) continue;
    if (pool.size() % 2 != 0) pool.push_back(0);
    KanjiEntry e{k.code, 0, static_cast<std::uint32_t>(pool.size())};
    for (const KanjiReading& r : k.readings) {
      if (r.kana.empty() || r.kana.size() > 255 || e.count == 65535) continue;
      // Each reading is a length byte, an on flag and two bytes per kana. That is always an even
      // size, so the kana of the following readings stay aligned without more padding.
      pool.push_back(static_cast<unsigned char>(r.kana.size()));
      pool.push_back(r.on ? 1 : 0);
      for (const Code c : r.kana) append(pool, c);
      ++e.count;
    }
    kanji_entries.push_back(e);
  }

  // Codes that begin no word keep 0, the unused slot.
  std::vector<std::uint32_t> root(kRootSize, 0);
  for (const auto& [code, child] : tree[0].children) root[code] = position[child];

  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.node_count = static_cast<std::uint32_t>(nodes.size());
  h.entry_count = static_cast<std::uint32_t>(entries.size());
  h.kanji_count = static_cast<std::uint32_t>(kanji_entries.size());
  h.pool_size = static_cast<std::uint32_t>(pool.size());

  // Room for the header is reserved first and filled at the very end, once the offsets of all
  // sections are known.
  std::vector<unsigned char> out(sizeof(Header), 0);
  align4(out);
  h.root_offset = static_cast<std::uint32_t>(out.size());
  for (const auto r : root) append(out, r);
  h.nodes_offset = static_cast<std::uint32_t>(out.size());
  for (const auto& n : nodes) append(out, n);
  h.entries_offset = static_cast<std::uint32_t>(out.size());
  for (const auto& e : entries) append(out, e);
  align4(out);
  h.kanji_offset = static_cast<std::uint32_t>(out.size());
  for (const auto& k : kanji_entries) append(out, k);
  // No padding is needed here: the kanji section starts on a multiple of 4 and its entries are 8
  // bytes each, so the pool meets the alignment from_bytes asks of every section.
  h.pool_offset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), pool.begin(), pool.end());
  std::memcpy(out.data(), &h, sizeof h);
  return out;
}

std::optional<WordDictionary> WordDictionary::open(const std::string& path) {
  auto file = platform::MappedFile::open(path, kMaxFile);
  if (!file) return std::nullopt;
  auto dic = from_bytes(file->bytes());
  // The dictionary's spans point into the mapping, so it takes the file over and keeps it mapped
  // for as long as they are used.
  if (dic) dic->file_ = std::move(file);
  return dic;
}

// Copies only the header; everything else is viewed in place, so a caller that passes its own
// bytes must keep them alive and unmoved while the dictionary is in use.
std::optional<WordDictionary> WordDictionary::from_bytes(std::span<const unsigned char> bytes) {
  Header h{};
  if (bytes.size() < sizeof h) return std::nullopt;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return std::nullopt;
  // The offset is compared with the size before it is subtracted, so the difference cannot wrap,
  // and the 64-bit count keeps the product from overflowing.
  const auto section = [&](std::uint32_t offset, std::uint64_t count, std::size_t size) {
    return offset % 4 == 0 && offset <= bytes.size() && count * size <= bytes.size() - offset;
  };
  if (!section(h.root_offset, kRootSize, 4) || !section(h.nodes_offset, h.node_count, 16) ||
      !section(h.entries_offset, h.entry_count, sizeof(WordEntry)) ||
      !section(h.kanji_offset, h.kanji_count, 8) || !section(h.pool_offset, h.pool_size, 1) ||
      h.node_count == 0) {
    return std::nullopt;
  }
  // The sections are 4-byte aligned in the file, and a mapping or a vector's data is at least
  // that aligned, so they can be viewed as their structs.
  if (reinterpret_cast<std::uintptr_t>(bytes.data()) % 4 != 0) return std::nullopt;
  WordDictionary d;
  d.root_ = {reinterpret_cast<const std::uint32_t*>(bytes.data() + h.root_offset), kRootSize};
  d.nodes_ = {reinterpret_cast<const TrieNode*>(bytes.data() + h.nodes_offset), h.node_count};
  d.entries_ = {reinterpret_cast<const WordEntry*>(bytes.data() + h.entries_offset),
                h.entry_count};
  d.kanji_ = {reinterpret_cast<const KanjiEntry*>(bytes.data() + h.kanji_offset), h.kanji_count};
  d.pool_ = bytes.subspan(h.pool_offset, h.pool_size);

  // The root is small and read first by every lookup: checked here.
  for (const auto r : d.root_) {
    if (r >= h.node_count) return std::nullopt;
  }
  return d;
}

// Gives the slot of the child with code `c`, or 0 for none. The child range is checked at each
// step, since opening does not walk the nodes. With first_child 3 and two children, the answer is
// 3, 4 or 0.
std::uint32_t WordDictionary::child(const TrieNode& n, Code c) const {
  if (n.first_child == 0 || n.first_child >= nodes_.size() ||
      n.child_count > nodes_.size() - n.first_child) {
    return 0;
  }
  const auto kids = nodes_.subspan(n.first_child, n.child_count);
  const auto it = std::lower_bound(kids.begin(), kids.end(), c,
                                   [](const TrieNode& k, Code v) { return k.code < v; });
  if (it == kids.end() || it->code != c) return 0;
  return n.first_child + static_cast<std::uint32_t>(it - kids.begin());
}

std::span<const Code> WordDictionary::reading(const WordEntry& e) const {
  return {reinterpret_cast<const Code*>(pool_.data() + e.reading), e.reading_length};
}

std::span<const std::uint8_t> WordDictionary::shares(const WordEntry& e) const {
  // The shares start right after the kana, two bytes each: a reading of 3 kana at offset 10 has
  // its shares from offset 16, one per surface character.
  return pool_.subspan(e.reading + 2u * e.reading_length, e.surface_length);
}

std::vector<KanjiReading> WordDictionary::kanji_readings(Code code) const {
  const auto it = std::lower_bound(kanji_.begin(), kanji_.end(), code,
                                   [](const KanjiEntry& k, Code v) { return k.code < v; });
  std::vector<KanjiReading> out;
  if (it == kanji_.end() || it->code != code) return out;
  std::size_t at = it->offset;
  for (std::size_t i = 0; i < it->count; ++i) {
    // A reading at an odd offset or running past the pool ends the list, and those already
    // gathered are returned. A length of 2 takes 6 bytes, so the next reading starts at `at` + 6.
    if (at % 2 != 0 || at + 2 > pool_.size() || at + 2 + 2u * pool_[at] > pool_.size()) break;
    KanjiReading r;
    const std::size_t n = pool_[at];
    r.on = pool_[at + 1] != 0;
    const auto* kana = reinterpret_cast<const Code*>(pool_.data() + at + 2);
    r.kana.assign(kana, kana + n);
    out.push_back(std::move(r));
    at += 2 + 2 * n;
  }
  return out;
}

}  // namespace formats
