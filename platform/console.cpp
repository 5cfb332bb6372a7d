// Conversion of screen text from Shift-JIS through glibc's iconv.
#include "platform/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace platform {
namespace {

bool is_sjis_name(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name == "SHIFT_JIS" || name == "SJIS" || name == "SHIFT-JIS" || name == "CP932" ||
         name == "WINDOWS-31J" || name == "MS_KANJI";
}

// 0, or the errno of the failed write.
int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::optional<std::string> terminal_charset(int fd) {
  if (isatty(fd) != 1) {
    return std::nullopt;
  }
  const char* old = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = old != nullptr ? old : "C";
  std::setlocale(LC_CTYPE, "");
  std::string charset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, saved.c_str());
  return charset;
}

std::optional<std::string> console_charset(int fd) {
  if (isatty(fd) != 1) {
    return std::nullopt;
  }
  // Only the character-type category is taken from the environment; messages and number
  // formats stay the program's own.
  const char* old = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = old != nullptr ? old : "C";
  std::setlocale(LC_CTYPE, "");
  std::string charset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, saved.c_str());
  if (charset.empty() || is_sjis_name(charset)) {
    return std::nullopt;
  }
  if (charset == "ANSI_X3.4-1968") {
    return std::nullopt;  // a plain C locale cannot show Japanese either way: keep the bytes
  }
  return charset;
}

std::string convert_from_sjis(std::span<const unsigned char> sjis, const std::string& charset) {
  // CP932 is the Shift-JIS of DOS machines: it has the NEC special characters and maps
  // 0x5C to a backslash, as those screens showed it.
  iconv_t cd = iconv_open(charset.c_str(), "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return std::string(reinterpret_cast<const char*>(sjis.data()), sjis.size());
  }
  std::string out;
  out.resize(sjis.size() * 4 + 16);
  char* in_ptr = const_cast<char*>(reinterpret_cast<const char*>(sjis.data()));
  std::size_t in_left = sjis.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) {
      const std::size_t used = static_cast<std::size_t>(out_ptr - out.data());
      out.resize(out.size() * 2);
      out_ptr = out.data() + used;
      out_left = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: show one "?" for the byte that cannot be converted and go on.
    if (out_left == 0) {
      const std::size_t used = static_cast<std::size_t>(out_ptr - out.data());
      out.resize(out.size() * 2);
      out_ptr = out.data() + used;
      out_left = out.size() - used;
    }
    *out_ptr++ = '?';
    --out_left;
    ++in_ptr;
    --in_left;
  }
  out.resize(static_cast<std::size_t>(out_ptr - out.data()));
  iconv_close(cd);
  return out;
}

Console::Console(int fd) : fd_(fd), charset_(console_charset(fd)) {}

void Console::write(std::string_view sjis_text) {
  write(std::span(reinterpret_cast<const unsigned char*>(sjis_text.data()), sjis_text.size()));
}

void Console::write(std::span<const unsigned char> sjis_text) {
  int failed = 0;
  if (!charset_) {
    failed = write_all(fd_, reinterpret_cast<const char*>(sjis_text.data()), sjis_text.size());
  } else {
    const std::string shown = convert_from_sjis(sjis_text, *charset_);
    failed = write_all(fd_, shown.data(), shown.size());
  }
  if (error_ == 0) {
    error_ = failed;
  }
}

}  // namespace platform
