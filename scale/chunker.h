// Where a Shift-JIS text may be cut so that every piece analyses to the same records.
//
// The reading stage starts afresh at every input line, and the two code stages start a
// new sentence after every record of "。" or "、". A cut is therefore safe right after an
// input line whose last record is one of those two, or after empty lines that follow such
// a line: the pieces then give, stage by stage, exactly the records of the whole text.
// Lines are seen as the reading stage sees them: DOS text mode (a CR before an LF is part
// of the line end, a lone CR is data, Ctrl-Z ends the text) and byte pairs (a lead byte
// takes the next byte with it, even an LF, so such an LF ends no line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace scale {

// Follows raw text bytes and reports every safe cut as the byte offset just after the LF
// that ends the line. Offsets count raw bytes, CRs included, from the start of the text.
class CutFinder {
 public:
  // `full_stop_only`: a line must end in "。" (not "、") for a cut after it.
  explicit CutFinder(bool full_stop_only = false) : full_stop_only_(full_stop_only) {}
  // Takes the next bytes of the text and appends the safe cuts found in them to `cuts`.
  // Bytes after the text's Ctrl-Z are ignored.
  void feed(std::span<const unsigned char> bytes, std::vector<std::int64_t>& cuts);

  // True once a Ctrl-Z has ended the text.
  bool ended() const { return ended_; }
  // The offset where the text ends: the offset of its Ctrl-Z, else the bytes fed so far.
  std::int64_t text_end() const { return ended_ ? end_ : offset_; }

  // The reading stage works on batches of this many characters; a record line cut short by
  // a half-width space ends the records of its batch, so only a line whose last this many
  // characters hold no half-width space surely writes its final "。" or "、" as a record.
  static constexpr std::int64_t kBatch = 256;

 private:
  void text_byte(unsigned char c, std::int64_t offset_after, std::vector<std::int64_t>& cuts);
  void end_char(unsigned int code);

  bool full_stop_only_;
  std::int64_t offset_ = 0;  // raw bytes fed so far
  std::int64_t end_ = 0;     // offset of the Ctrl-Z once ended_
  bool ended_ = false;
  bool pending_cr_ = false;  // a CR whose meaning the next byte decides
  bool awaiting_trail_ = false;
  unsigned int lead_ = 0;
  std::int64_t line_chars_ = 0;         // characters of the current line
  std::int64_t chars_after_space_ = 0;  // characters after its last half-width space
  bool line_has_space_ = false;
  unsigned int last_code_ = 0;   // the line's last character, first byte high
  bool at_sentence_end_ = true;  // no record yet, or the last record ended a sentence
};

// Chooses chunk boundaries among the safe cuts: the first safe cut at least `target` bytes
// after the previous boundary. A target of 0 cuts at every safe cut.
class Chunker {
 public:
  explicit Chunker(std::int64_t target, bool full_stop_only = false)
      : target_(target), finder_(full_stop_only) {}

  // Takes the next raw bytes and appends the boundaries chosen in them.
  void feed(std::span<const unsigned char> bytes, std::vector<std::int64_t>& boundaries);
  bool ended() const { return finder_.ended(); }
  std::int64_t text_end() const { return finder_.text_end(); }

 private:
  std::int64_t target_;
  std::int64_t last_ = 0;
  CutFinder finder_;
  std::vector<std::int64_t> cuts_;
};

// The chunks of a whole text held in memory, as [begin, end) byte ranges that cover the
// text up to its end (Ctrl-Z excluded); an empty text gives no chunk.
struct Range {
  std::int64_t begin;
  std::int64_t end;
  bool operator==(const Range&) const = default;
};
std::vector<Range> chunk_ranges(std::span<const unsigned char> text, std::int64_t target);

}  // namespace scale
