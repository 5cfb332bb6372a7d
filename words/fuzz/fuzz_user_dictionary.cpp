// Fuzzes the user dictionary reader with arbitrary bytes as the file: it either refuses a line
// the file has, or gives entries the word dictionary takes whole.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dict/kana.h"
#include "formats/word_dictionary.h"
#include "words/user_dictionary.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("user-dictionary-fuzz", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  try {
    std::vector<formats::WordSpec> words = words::load_user_dictionary(path);
    for (const formats::WordSpec& w : words) {
      check(!w.surface.empty() && w.surface.size() <= 255);
      check(!w.reading.empty() && w.reading.size() <= 255);
      check(w.shares.size() == w.surface.size());
      std::size_t sum = 0;
      for (const std::uint8_t s : w.shares) sum += s & formats::kShareLength;
      check(sum == w.reading.size());
      check(std::all_of(w.reading.begin(), w.reading.end(), dict::is_kana));
      check(w.flags == formats::kUser);
    }
    std::size_t skipped = 0;
    const std::vector<unsigned char> bytes =
        formats::build_word_dictionary(std::move(words), {}, &skipped);
    check(skipped == 0);
    check(formats::WordDictionary::from_bytes(bytes).has_value());
  } catch (const words::UserDictionaryError& e) {
    // The line named is one the file has.
    const std::size_t lines = 1 + static_cast<std::size_t>(std::count(data, data + size, '\n'));
    check(e.file == path && e.line >= 1 && e.line <= lines && !e.problem.empty());
  }
  close(fd);
  return 0;
}
