// The morpheme record: one character of analysed text, and its one text-line form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io.h"

namespace reading {

struct MojiBuf {                      // MOJI_BUF
  std::array<unsigned char, 2> i_r;   // the character; a one-byte character is padded with ' '
  unsigned char k_c;                  // class letter
  std::array<unsigned char, 8> read;  // reading, as the dictionary stores it
  unsigned char seg, p_o_s, conj;
  unsigned char eor;                  // NUL in memory, never written
};
static_assert(sizeof(MojiBuf) == 15 && offsetof(MojiBuf, k_c) == 2 &&
              offsetof(MojiBuf, read) == 3 && offsetof(MojiBuf, seg) == 11 &&
              offsetof(MojiBuf, p_o_s) == 12 && offsetof(MojiBuf, conj) == 13 &&
              offsetof(MojiBuf, eor) == 14);

// A record's character as one code: a double-byte Shift-JIS character as its first byte times
// 256 plus its second, a single-byte one (ASCII, half-width katakana) as its byte.
inline std::uint16_t character_code(const MojiBuf& r) {
  if (r.i_r[0] < 0x80 || (r.i_r[0] >= 0xA0 && r.i_r[0] <= 0xDF)) return r.i_r[0];
  return static_cast<std::uint16_t>(r.i_r[0] << 8 | r.i_r[1]);
}

inline constexpr std::size_t kRecordColumns = 14;
// A record line is read into a buffer of 256 bytes: at most 255 bytes of a line are seen.
inline constexpr std::size_t kLineBuffer = 256;

// Whether a character ends a sentence for the stages that read sentences: "。" or "、".
inline bool ends_sentence(unsigned char first, unsigned char second) {
  return first == 0x81 && (second == 0x42 || second == 0x41);
}
inline bool ends_sentence(const MojiBuf& r) { return ends_sentence(r.i_r[0], r.i_r[1]); }

// A fresh record: bytes 0-13 spaces, eor NUL.
MojiBuf fresh_record();

// The reading form: the line's bytes (without its line end) up to the first NUL, at most 14,
// over a record filled with spaces; eor NUL.
MojiBuf record_from_line(std::span<const unsigned char> line);

// The writing form's text: the record's bytes up to the first NUL (at most 14).
std::span<const unsigned char> line_bytes(const MojiBuf& record);

// Reads the next record line. Returns false at the end of the input (or on a read error,
// which the caller tells apart with in.error()). A line longer than 255 bytes is one line.
bool read_record(platform::Reader& in, MojiBuf& record);

// Reads the next sentence into `area`: the records up to and including the first one whose
// character is "\x81\x42" or "\x81\x41" (。 、), or area.size() records, or those left before the
// end of the input. Gives the count, or -1 when an earlier read had already met the end of the
// input, so a last line that ends a sentence is followed by one empty sentence. Only the
// returned records are filled. A read error ends the sentence; the caller asks in.error().
int read_sentence(platform::Reader& in, std::span<MojiBuf> area);

// The files of a record stage: the path of its first argument, else standard input; the path of
// its second, else standard output; "con" in any case names the console. Reading is in text
// mode; the output is binary, for write_sentence. None when the named file cannot be opened.
std::optional<platform::Reader> open_stage_input(const std::vector<std::string_view>& args);
std::optional<platform::Writer> open_stage_output(const std::vector<std::string_view>& args);
// True when the stage's output (args[2], or standard output) is the very file `in` reads:
// creating it would truncate the input, appending to it would read the stage's own records.
// Asked before open_stage_output.
bool stage_output_is_input(const std::vector<std::string_view>& args, const platform::Reader& in);
// The output's name as the messages show it: args[2], or "con".
std::string stage_output_name(const std::vector<std::string_view>& args);
// The input's name in messages: the path as given, "con" for standard input.
std::string stage_input_name(const std::vector<std::string_view>& args);

// Writes the records as "%s\n" lines in DOS text form, CR LF included, to a Writer in binary
// mode (so nothing translates the line ends again), many lines per write.
void write_sentence(platform::Writer& out, std::span<const MojiBuf> records);
// The same lines appended to `out`, for output made on one thread and written on another.
void append_sentence(std::vector<unsigned char>& out, std::span<const MojiBuf> records);

// Writes the record as "%s\n".
inline void write_record(platform::Writer& out, const MojiBuf& record) {
  out.write(line_bytes(record));
  out.put('\n');
}

}  // namespace reading
