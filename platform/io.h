// Buffered files and standard streams in DOS text mode or untranslated (binary) mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class Mode {
  kText,    // reading drops a CR right before an LF and stops at Ctrl-Z; writing turns LF into CR LF
  kBinary,  // bytes as they are
};

inline constexpr unsigned char kCtrlZ = 0x1A;

// The largest table read whole into memory: kan.idx addresses kan.tbl with signed 32-bit
// offsets, and no shipped table comes near it.
inline constexpr std::int64_t kTableLimit = std::int64_t{1} << 31;

enum class TableOpen {
  kOpened,
  kAbsent,   // nothing to open there (or a directory): a lookup goes on to its next place
  kRefused,  // something is there that is no table (a FIFO, a device, a file too large)
};

// Opens a table file for reading. Only a regular file of at most kTableLimit bytes is a
// table: a FIFO would hang the reader and a device such as /dev/zero never ends. A FIFO is
// opened without waiting for a writer, so that it can be refused. `*fd` is set on kOpened.
TableOpen open_table_fd(const std::string& path, int* fd);

// Input from a file descriptor through a large buffer. get() hands out one byte at a time
// without a system call per byte; tell() is the true byte offset in the file as stored.
class Reader {
 public:
  Reader(int fd, Mode mode, bool owned);
  Reader(Reader&& other) noexcept;
  Reader& operator=(Reader&& other) noexcept;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader();

  // Opens an existing file for reading; a directory cannot be opened.
  static std::optional<Reader> open(const std::string& path, Mode mode);

  // Opens a table: see open_table_fd. `file` is set when the result is kOpened.
  static TableOpen open_table(const std::string& path, Mode mode, std::optional<Reader>& file);
  static Reader standard_input(Mode mode);
  // Reads bytes already in memory, which must outlive the reader, as if they were a whole
  // file: input cut into pieces can be read on several threads with a file's text-mode rules.
  static Reader over(std::span<const unsigned char> bytes, Mode mode);

  // The next byte, or -1 at the end of the input (end of file, a text-mode Ctrl-Z,
  // a read error, or a read cut short by the interrupt flag).
  int get() {
    if (pos_ < len_ && buf_[pos_] != '\r' && (mode_ == Mode::kBinary || buf_[pos_] != kCtrlZ)) {
      return buf_[pos_++];
    }
    return get_slow();
  }

  // Reads one line: the bytes up to the next LF (not stored). Keeps the first `keep` bytes in
  // `out`, skips the rest of the line. Returns false when the input ended before any byte of a
  // new line. `*had_lf` (if given) tells whether the line was ended by an LF.
  bool read_line(unsigned char* out, std::size_t keep, std::size_t* len, bool* had_lf = nullptr);

  // Like C's fgets(buf, limit): at most limit-1 bytes, stopping after an LF, which is stored.
  // Returns the number of bytes stored (0 at the end of input).
  std::size_t get_piece(unsigned char* out, std::size_t limit);

  // The bytes buffered and not yet read, as stored (no text-mode translation), refilling an
  // empty buffer first; empty at the end of the input. With consume(), a caller can take
  // lines it recognises straight from the buffer and leave the rest to read_line().
  std::span<const unsigned char> buffered() {
    if (pos_ >= len_) {
      refill();
    }
    return {buf_ + pos_, len_ - pos_};
  }
  void consume(std::size_t n) { pos_ += n; }
  // How many bytes are buffered and not yet read: below 2, the next get() may have to wait
  // for the input.
  std::size_t available() const { return len_ - pos_; }

  bool eof() const { return eof_; }      // a read has met the end of the input
  bool error() const { return error_; }  // a read failed with an I/O error
  std::int64_t tell() const { return file_offset_ - static_cast<std::int64_t>(len_ - pos_); }
  bool seek(std::int64_t offset);        // clears the end and error states
  bool is_terminal() const;
  int fd() const { return fd_; }
  bool close();  // false when the close failed

  // Reads the whole remaining input (binary view); used for small tables and indexes.
  std::optional<std::string> read_all();

 private:
  int get_slow();
  bool refill();  // false at end of file or error

  int fd_ = -1;
  Mode mode_ = Mode::kText;
  bool owned_ = false;
  unsigned char* buf_ = nullptr;
  bool borrowed_ = false;  // buf_ is the caller's bytes (over()), never read into nor freed
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::int64_t file_offset_ = 0;  // offset of the byte just past the buffered data
  bool eof_ = false;
  bool error_ = false;
};

// Output to a file descriptor through a large buffer. Write errors stick: error() tells
// whether any write so far failed; close() flushes and reports every failure.
class Writer {
 public:
  Writer(int fd, Mode mode, bool owned);
  Writer(Writer&& other) noexcept;
  Writer& operator=(Writer&& other) noexcept;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  // Creates or truncates a file for writing.
  static std::optional<Writer> create(const std::string& path, Mode mode);
  static Writer standard_output(Mode mode);

  void put(unsigned char c) {
    if (c == '\n' && mode_ == Mode::kText) {
      put_raw('\r');
    }
    put_raw(c);
  }
  void write(std::span<const unsigned char> bytes);
  void write(std::string_view text);
  bool flush();
  bool error() const { return error_; }
  bool is_terminal() const;
  int fd() const { return fd_; }
  bool close();  // flushes; false when a write or the close failed

 private:
  void put_raw(unsigned char c) {
    if (len_ == kCapacity) {
      flush();
    }
    buf_[len_++] = c;
  }
  static constexpr std::size_t kCapacity = 1 << 16;

  int fd_ = -1;
  Mode mode_ = Mode::kText;
  bool owned_ = false;
  unsigned char* buf_ = nullptr;
  std::size_t len_ = 0;
  bool error_ = false;
};

// Screen text on standard error: written at once, lines end with a plain LF.
void write_stderr(std::string_view text);

// "con", "CON", "CON:" and any other case of them name the console.
bool is_console_name(std::string_view name);

// True when the descriptor is open on a regular file (not a pipe, terminal or device).
bool is_regular_file(int fd);

// True when the input and the output are one regular file (same device and inode, so also
// through links or when standard input is redirected from the output): creating or writing
// the output would destroy the input. Terminals, pipes and devices never count as the same.
// The path form looks at the file the output will be created as, before it is truncated.
bool is_same_file(const Reader& in, const std::string& out_path);
bool is_same_file(const Reader& in, const Writer& out);

// True when the path names an existing directory.
bool is_directory(const std::string& path);

bool remove_file(const std::string& path);

}  // namespace platform
