// The suite's helper library for Shift-JIS strings: one routine per source file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io.h"

namespace sjis {

// 16-bit code of a double-byte character, first byte high: knj2int(0x81, 0x42) is 0x8142.
inline constexpr unsigned knj2int(unsigned char first, unsigned char second) {
  return static_cast<unsigned>(first) << 8 | second;
}
unsigned knj2int(const unsigned char* pair);

// Compares a and b, each cut after n bytes or at an earlier NUL, as unsigned bytes; a string
// that is a prefix of the other is the smaller. Neither string is changed.
int varcmp(const unsigned char* a, const unsigned char* b, std::size_t n);

// Binary search over `count` records of `size` bytes from `base`, comparing `key` with the
// field at `offset` of each record. Kinds 0, 1, 2: 16-bit signed integers (key - field);
// 3: 4-byte reals; 4: 8-byte reals; -L: L-byte strings by varcmp. Gives the record's start.
const void* search(const void* key, std::size_t offset, int kind, const void* base,
                   std::size_t size, std::size_t count);

// Opens a table: first in the directory named by the environment variable, then under the
// plain name, then in the suite's data directory beside the running program.
std::optional<platform::Reader> fopenenv(std::string_view name, platform::Mode mode,
                                         const char* variable);
int openenv(std::string_view name, int flags, int permission, const char* variable);

// Opens a table by its plain name in the current directory, else from the data directory.
std::optional<platform::Reader> open_table(std::string_view name, platform::Mode mode);

// Character class -1..11 of a character given as its byte pair.
int moj_chk(const unsigned char* pair);
// The library's variant: no special cases for "ー" (0x815B) and "－" (0x817C), which
// stay symbols (class 4).
int moj_chk_plain(const unsigned char* pair);

// Byte offset of the first occurrence of `pattern` in `text` (both NUL-terminated), or -1.
// Steps one byte at a time, so a match may start on a trail byte.
int instr(const unsigned char* text, const unsigned char* pattern);

// Full-width to one byte per character. Removes trailing spaces of `in` in place; `out`
// needs strlen(in) + 1 bytes. Gives 1 when a double-byte character has no ASCII form.
int wide2asc(unsigned char* out, unsigned char* in, int mode);

// What the byte at `pos` of the NUL-terminated `str` is: 0 the terminating NUL, 1 a
// single-byte character, 2 the first and 3 the second byte of a double-byte character.
int moj_type(const unsigned char* str, std::size_t pos);

// kana2ro: two romaji letters for a kana, from kanaro.tbl, which is read on first use.
class KanaRomaji {
 public:
  explicit KanaRomaji(std::string table_name = "kanaro.tbl");
  // Writes two bytes to `out` ("??" for a kana not in the table). Returns false when the
  // table cannot be opened; the caller reports that.
  bool kana2ro(const unsigned char* key, unsigned char* out);

 private:
  bool load();
  std::string table_name_;
  bool loaded_ = false;
  std::vector<std::array<unsigned char, 4>> table_;
};

}  // namespace sjis
