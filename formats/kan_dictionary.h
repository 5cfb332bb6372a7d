// The kanji dictionary kan.tbl and its index: loading, building the index in memory, fetching.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io.h"

namespace reading {

inline constexpr std::size_t kIndexEntryBytes = 6;  // K_INDEX: kan (2 bytes), pos (4 bytes)
// A dictionary line is fetched into 256 bytes: at most 255 bytes of it, line feed included.
inline constexpr std::size_t kDictLineKept = 255;

// One line of a text-mode file whose stored bytes are `stored`, read from the byte offset
// `offset` the way DOS text mode reads it: a CR right before an LF is dropped, Ctrl-Z ends the
// file. `kept` receives the line's first kDictLineKept bytes, its line feed included when it
// fits, then a NUL. `next` is the stored offset just past the line's end. None when no byte of
// a line remains there (at or past the end, or at a Ctrl-Z).
struct StoredLine {
  std::size_t length;  // bytes in `kept`
  std::size_t next;
};
std::optional<StoredLine> read_stored_line(std::string_view stored, std::int64_t offset,
                                           std::array<unsigned char, kDictLineKept + 1>& kept,
                                           bool whole_line);

// kan.tbl held in memory as stored, and the index of its lines (entries as kan.idx stores
// them). A fetch reads the line at an entry's offset exactly as seeking the file and reading
// one line of at most 255 bytes would, without touching the file again.
class Dictionary {
 public:
  Dictionary() = default;
  explicit Dictionary(std::string table) : table_(std::move(table)) {}

  // Takes the index block as kan.idx stores it; the entry count is its size / 6.
  void set_index(std::vector<unsigned char> block);
  std::size_t count() const { return count_; }
  const std::vector<unsigned char>& index() const { return index_; }

  // k_read: the entry line of the character (two bytes), NUL-terminated, or none when the
  // character has no entry or its line cannot be read. The line stays valid until the next
  // fetch.
  const unsigned char* k_read(const unsigned char* character);

  // inx_build: one entry per line of the table (code of bytes 2-3, offset of the line's first
  // byte as stored); a line longer than 255 bytes is still one line.
  void inx_build();

 private:
  std::string table_;
  std::vector<unsigned char> index_;
  std::size_t count_ = 0;
  std::array<unsigned char, kDictLineKept + 1> line_{};
};

enum class IndexLoad {
  kOk,
  kCantOpen,  // kan.idx found neither in the TBL directory nor by its plain name
  kCantRead,  // shorter than 2 bytes, a negative size word, or shorter than the size word says
  kNoMemory,
};

// inx_init: loads kan.idx, looked up through the environment variable (openenv), untranslated.
IndexLoad inx_init(Dictionary& dict, const char* variable);
// The index as inx_init reads it, from a file already open (untranslated).
IndexLoad inx_read(Dictionary& dict, platform::Reader& file);

}  // namespace reading
