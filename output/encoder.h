// The output's character set: Shift-JIS text collected in a buffer and written as it is or
// converted through iconv in large pieces.
#pragma once

#include <iconv.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/io.h"

namespace output {

class Encoder {
 public:
  // `charset` empty: the Shift-JIS bytes go out as they are. Otherwise an iconv name.
  // Gives none when iconv has no conversion from Shift-JIS to that charset.
  static std::optional<Encoder> open(platform::Writer& out, const std::string& charset);
  // Writes nothing: the Shift-JIS text stays in text() for the caller to take (qor converts
  // and writes each line's text itself).
  static Encoder collect();
  Encoder(Encoder&& other) noexcept;
  Encoder& operator=(Encoder&&) = delete;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder();

  // Whole characters only: the text is converted at the next flush, which may fall between
  // any two calls.
  std::string& text() { return text_; }
  void maybe_flush() {
    if (text_.size() >= kPiece) flush();
  }
  void flush();  // nothing for a collecting encoder
  // Text that Shift-JIS cannot hold (a letter with a macron), given in UTF-8: written after
  // the text before it, converted to the output's charset. Where the charset has no form for
  // it, and in a collecting encoder, `fallback` (Shift-JIS) takes its place.
  void unicode(std::string_view utf8, std::string_view fallback);
  // A collecting encoder's caller may take such text itself: the carrier appends its own
  // stand-in for `utf8` to the text and gives true, or gives false to have the fallback.
  using Carrier = std::function<bool(std::string_view utf8, std::string& text)>;
  void set_carrier(Carrier carrier) { carrier_ = std::move(carrier); }
  unsigned long replaced() const { return replaced_; }  // characters with no form there

 private:
  Encoder(platform::Writer* out, iconv_t cd, bool to_utf8);
  static constexpr std::size_t kPiece = 1 << 15;

  platform::Writer* out_;  // null when collecting
  iconv_t cd_;        // (iconv_t)-1 when the bytes go out as they are
  bool to_utf8_;      // the replacement mark is U+FFFD there, else "?"
  std::string charset_;            // the iconv name of the output's charset
  iconv_t from_utf8_ = reinterpret_cast<iconv_t>(-1);  // opened by the first unicode()
  std::string text_;  // Shift-JIS text not yet written
  Carrier carrier_;
  std::string converted_;
  unsigned long replaced_ = 0;
};

}  // namespace output
