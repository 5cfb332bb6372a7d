// Text in UTF-8, Shift-JIS or EUC-JP to the stages' Shift-JIS records and back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/record.h"

namespace qor::detail {

enum class InCode { kUtf8, kSjis, kEucjp };
enum class OutCode { kUtf8, kSjis, kEucjp };

// One input line as the stages see it. A character that CP932 cannot hold (an emoji, a kanji
// outside JIS X 0208 and the NEC and IBM extensions) is carried: its record holds a code of
// the user-defined area F040-F9FC, the k-th carried character of the line the k-th code, and
// `carried` its UTF-8 text; the stages take it for a symbol.
struct Line {
  // The line's records are the first `used`: the vector keeps its size from line to line, so
  // that a line's records are written over those before without being cleared first.
  std::vector<reading::MojiBuf> records;
  std::size_t used = 0;
  std::span<reading::MojiBuf> view() { return {records.data(), used}; }
  std::vector<std::string> carried;
  std::string label;  // Shift-JIS text (a file name) whose carried characters are in `carried`
};

// A carried text that starts with this byte is markup (a tag, a comment, a character
// reference: see lib/markup.h): the rest is written as it is in every output charset, where a
// carried character becomes 〓 outside UTF-8.
inline constexpr char kVerbatim = '\x01';
inline bool verbatim(std::string_view carried) {
  return !carried.empty() && carried.front() == kVerbatim;
}

// The index of `utf8` among the line's carried texts, added when new; none when the line
// carries as many as its codes can say.
std::optional<std::size_t> carry(std::string_view utf8, Line& out);

inline constexpr unsigned char kFirstCarriedLead = 0xF0;
inline constexpr unsigned char kLastCarriedLead = 0xF9;
inline constexpr std::size_t kCarriedCodes = 10 * 188;
// The code that stands for the line's k-th carried character (k below kCarriedCodes).
std::array<unsigned char, 2> carried_code(std::size_t k);
// The k of a carried character's code.
std::size_t carried_index(unsigned char lead, unsigned char trail);
inline bool is_carried(const reading::MojiBuf& r) {
  return r.i_r[0] >= kFirstCarriedLead && r.i_r[0] <= kLastCarriedLead;
}

// Whether `line` is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool valid_utf8(std::string_view line);

// The CP932 tables, built with iconv once (so every mapping is the platform's), then read by
// any number of threads.
class Charsets {
 public:
  // None when iconv has no CP932 or UTF-8 converter.
  static std::optional<Charsets> build();

  struct Utf8 {
    std::array<char, 4> bytes;
    unsigned char size;  // 0: no such character
  };
  // Per Shift-JIS code (one byte 00-FF, two bytes 8100-FCFF): its UTF-8 form.
  const Utf8& utf8_of(unsigned code) const { return to_utf8_[code]; }
  // Per code point up to U+FFFF: its CP932 code, 0 for none (U+0000 is ASCII and apart).
  std::uint16_t cp932_of(std::uint32_t cp) const { return cp < from_bmp_.size() ? from_bmp_[cp] : 0; }

 private:
  Charsets() = default;
  std::vector<Utf8> to_utf8_;
  std::vector<std::uint16_t> from_bmp_;
};

// The conversions of one thread: the shared tables, and iconv for EUC-JP, whose converters
// keep state.
class Transcoder {
 public:
  explicit Transcoder(const Charsets& tables);
  Transcoder(const Transcoder&) = delete;
  Transcoder& operator=(const Transcoder&) = delete;
  ~Transcoder();

  // Decodes one line (without its line end) into `out`: its records (fresh but for i_r),
  // its carried characters. Gives the offset in `text` of the first byte that is not valid
  // in `code`, or none.
  std::optional<std::size_t> decode(InCode code, std::string_view text, Line& out);
  // Sets `out.label` to the Shift-JIS form of UTF-8 text, carrying what CP932 cannot hold
  // (bytes that are not UTF-8 become "?").
  void decode_label(std::string_view utf8, Line& out);

  // Appends Shift-JIS text of the stages, in which the codes of the line's carried
  // characters stand for them, to `out`. UTF-8 gets them back; Shift-JIS and EUC-JP get 〓
  // for each, counted in `replaced`, as is any character with no form in the charset.
  void encode(OutCode code, std::string_view sjis, const std::vector<std::string>& carried,
              std::string& out, unsigned long& replaced);
  // The kana form of a line without carried characters, in UTF-8, and its line end: the
  // bytes of that form's Shift-JIS text through encode(), made without that text between.
  void kana_utf8(std::span<const reading::MojiBuf> records, std::string& out,
                 unsigned long& replaced);

 private:
  std::optional<std::size_t> decode_utf8(std::string_view text, Line& out, bool label);
  std::optional<std::size_t> decode_sjis(std::string_view text, Line& out);
  std::optional<std::size_t> decode_careful(InCode code, std::string_view text, Line& out);
  // Markup's UTF-8 in CP932, 〓 for what it cannot hold (counted in `replaced`).
  void append_cp932(std::string_view utf8, std::string& out, unsigned long& replaced);

  const Charsets& tables_;
  void* from_euc_;  // iconv_t, opened on first use; (iconv_t)-1 until then
  void* to_euc_;
  std::string scratch_;
};

}  // namespace qor::detail
