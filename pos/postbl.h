// The part-of-speech tables postbl1.tbl (found by word) and postbl2.tbl (found by code).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/io.h"

namespace pos {

struct PosEnt {                          // POS_ENT: one table line
  std::array<unsigned char, 20> p_key;   // 19 bytes and a NUL
  std::array<unsigned char, 6> p_code;   // its second byte: the code the code table is searched by
  std::array<unsigned char, 100> p_excl; // 99 bytes and a NUL: #word#word#, or empty
  std::array<unsigned char, 40> p_pat;   // 39 bytes and a NUL: pairs of p_o_s, conj
  std::array<unsigned char, 2> p_def;    // the default pair, or two spaces
};

// Fills an entry from one line (its line end removed; its text ends at a NUL). Fields longer
// than their room are cut there; the reading goes on to the field's delimiter.
PosEnt parse_line(std::span<const unsigned char> line);

// One table in file order. The first entry in file order that fits wins; the indexes only
// spare the walk over entries that cannot fit.
class PosTable {
 public:
  void add(const PosEnt& entry);
  // Makes the lookups usable; call once after the last entry.
  void finish();
  const std::vector<PosEnt>& entries() const { return entries_; }

  // pos_word: the first entry whose key begins with the 2 * n bytes of `chars`.
  const PosEnt* pos_word(const unsigned char* chars, int n) const;
  // pos_code: the first entry whose code field's second byte is `code`.
  const PosEnt* pos_code(unsigned char code) const;

 private:
  std::vector<PosEnt> entries_;
  struct Slot {
    unsigned first;       // knj2int of the key's first two bytes
    std::uint32_t entry;  // its place in the file
  };
  std::vector<Slot> by_first_;  // keys of a character or more, by first two bytes, then file order
  std::array<std::int32_t, 256> by_code_{};
  bool finished_ = false;
};

// pos_load: the table `name` through the TBL directory, the current directory and the data
// directory. Ends the program with "melko2:Can't open <name>" when it opens nowhere.
PosTable pos_load(std::string_view name);
PosTable pos_read(platform::Reader& file);

}  // namespace pos
