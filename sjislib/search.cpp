// search: binary search over fixed-size records.
#include <cstring>

#include "sjislib/sjislib.h"

namespace sjis {
namespace {

// Finds a record by halving an inclusive index range, so the records must already ascend by the
// field at `offset`, in the order of the chosen kind. At each middle record search asks compare
// for a sign, which drops one half or ends the loop. Key and field are copied out with memcpy
// before numbers are compared, so neither has to be aligned.
template <typename T>
int compare_numbers(const void* key, const unsigned char* field) {
  T k;
  T f;
  std::memcpy(&k, key, sizeof k);
  std::memcpy(&f, field, sizeof f);
  return k < f ? -1 : (k > f ? 1 : 0);
}

int compare(const void* key, const unsigned char* field, int kind) {
  switch (kind) {
    case 0:
    case 1:
    case 2: {
      std::int16_t k;
      std::int16_t f;
      std::memcpy(&k, key, sizeof k);
      std::memcpy(&f, field, sizeof f);
      return static_cast<int>(k) - static_cast<int>(f);
    }
    case 3:
      return compare_numbers<float>(key, field);
    case 4:
      return compare_numbers<double>(key, field);
    default:
      if (kind < 0) {
        return varcmp(static_cast<const unsigned char*>(key), field,
                      static_cast<std::size_t>(-kind));
      }
      return 0;
  }
}

}  // namespace

const void* search(const void* key, std::size_t offset, int kind, const void* base,
                   std::size_t size, std::size_t count) {
  if (count == 0) {
    return nullptr;
  }
  const auto* records = static_cast<const unsigned char*>(base);
  std::size_t low = 0;
  std::size_t high = count - 1;
  while (low <= high) {
    const std::size_t middle = (low + high) / 2;
    const unsigned char* record = records + middle * size;
    const int c = compare(key, record + offset, kind);
    if (c == 0) {
      return record;
    }
    if (c < 0) {
      // The indices are unsigned: for a key below record 0, middle - 1 would wrap to the largest
      // size_t and the loop would read far outside the records.
      if (middle == 0) {
        return nullptr;
      }
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

}  // namespace sjis
