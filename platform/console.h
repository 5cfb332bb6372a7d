// Human-facing text on a terminal: Shift-JIS converted to the terminal's character set.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The character set to show Shift-JIS text in on file descriptor `fd`: the locale's
// character set when `fd` is a terminal whose locale is not Shift-JIS; none when the
// Shift-JIS bytes go out as they are (files, pipes, a Shift-JIS terminal).
std::optional<std::string> console_charset(int fd);

// The locale's character set (nl_langinfo's name) when `fd` is a terminal; none otherwise.
std::optional<std::string> terminal_charset(int fd);

// Converts Shift-JIS bytes into `charset` with iconv. A byte sequence that has no form
// there becomes "?" so that nothing silently disappears from the screen.
std::string convert_from_sjis(std::span<const unsigned char> sjis, const std::string& charset);

// Writes screen text (plain LF line ends) to `fd`, converted when console_charset says so.
class Console {
 public:
  explicit Console(int fd);
  void write(std::string_view sjis_text);
  void write(std::span<const unsigned char> sjis_text);
  // The errno of the first write that failed (a full disk, a closed descriptor), 0 when
  // every write so far went out whole. Later writes are still tried.
  int error() const { return error_; }

 private:
  int fd_;
  std::optional<std::string> charset_;
  int error_ = 0;
};

}  // namespace platform
