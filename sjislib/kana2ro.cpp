// kana2ro: kana to two romaji letters through kanaro.tbl, loaded on the first lookup.
#include <utility>

#include "sjislib/sjislib.h"

namespace sjis {

KanaRomaji::KanaRomaji(std::string table_name) : table_name_(std::move(table_name)) {}

bool KanaRomaji::load() {
  auto file = open_table(table_name_, platform::Mode::kText);
  if (!file) {
    return false;
  }
  // Pieces of at most 9 bytes: a piece ends after an LF, after 9 bytes or at the end.
  // Each piece is one entry of its first 4 bytes, NUL-padded; nothing is trimmed, so a
  // long line gives a second entry from its rest. The table grows as needed.
  unsigned char piece[10];
  while (const std::size_t n = file->get_piece(piece, sizeof piece)) {
    std::array<unsigned char, 4> entry{};
    for (std::size_t i = 0; i < 4 && i < n; ++i) {
      entry[i] = piece[i];
    }
    table_.push_back(entry);
  }
  loaded_ = true;
  return true;
}

bool KanaRomaji::kana2ro(const unsigned char* key, unsigned char* out) {
  if (!loaded_ && !load()) {
    return false;
  }
  const void* found = search(key, 0, -2, table_.data(), 4, table_.size());
  if (found == nullptr) {
    out[0] = '?';
    out[1] = '?';
  } else {
    const auto* entry = static_cast<const unsigned char*>(found);
    out[0] = entry[2];
    out[1] = entry[3];
  }
  return true;
}

}  // namespace sjis
