// Buffered files and standard streams; DOS text mode is settled here once.
#include "platform/io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/interrupt.h"

namespace platform {
namespace {

constexpr std::size_t kReadCapacity = 1 << 16;

bool names_directory(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// Waits until fd is readable with SIGINT (and the other termination signals) blocked outside
// the wait itself, so an interrupt that arrives just before a blocking read still ends the
// wait. False once interrupted.
bool wait_readable(int fd) {
  const sigset_t block = termination_signals();
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &block, &old);
  bool readable = true;
  for (;;) {
    if (interrupted()) {
      readable = false;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    if (ppoll(&p, 1, nullptr, &old) >= 0 || errno != EINTR) {
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return readable;
}

}  // namespace

Reader::Reader(int fd, Mode mode, bool owned)
    : fd_(fd), mode_(mode), owned_(owned), buf_(new unsigned char[kReadCapacity]) {
  const off_t here = lseek(fd, 0, SEEK_CUR);
  file_offset_ = here < 0 ? 0 : here;
}

Reader Reader::over(std::span<const unsigned char> bytes, Mode mode) {
  Reader r(-1, mode, false);
  delete[] r.buf_;
  // Only refill() writes into the buffer, and it never reads without a file.
  r.buf_ = const_cast<unsigned char*>(bytes.data());
  r.borrowed_ = true;
  r.len_ = bytes.size();
  r.file_offset_ = static_cast<std::int64_t>(bytes.size());
  return r;
}

Reader::Reader(Reader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      owned_(std::exchange(other.owned_, false)),
      buf_(std::exchange(other.buf_, nullptr)),
      borrowed_(std::exchange(other.borrowed_, false)),
      pos_(other.pos_),
      len_(other.len_),
      file_offset_(other.file_offset_),
      eof_(other.eof_),
      error_(other.error_) {}

Reader& Reader::operator=(Reader&& other) noexcept {
  if (this != &other) {
    close();
    if (!borrowed_) delete[] buf_;
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    owned_ = std::exchange(other.owned_, false);
    buf_ = std::exchange(other.buf_, nullptr);
    borrowed_ = std::exchange(other.borrowed_, false);
    pos_ = other.pos_;
    len_ = other.len_;
    file_offset_ = other.file_offset_;
    eof_ = other.eof_;
    error_ = other.error_;
  }
  return *this;
}

Reader::~Reader() {
  close();
  if (!borrowed_) delete[] buf_;
}

std::optional<Reader> Reader::open(const std::string& path, Mode mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  if (names_directory(fd)) {
    ::close(fd);
    errno = EISDIR;
    return std::nullopt;
  }
  return Reader(fd, mode, true);
}

TableOpen open_table_fd(const std::string& path, int* fd) {
  const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) {
    return TableOpen::kAbsent;
  }
  struct stat st {};
  if (fstat(opened, &st) != 0) {
    ::close(opened);
    return TableOpen::kAbsent;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(opened);
    errno = EISDIR;
    return TableOpen::kAbsent;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kTableLimit) {
    ::close(opened);
    errno = S_ISREG(st.st_mode) ? EFBIG : EINVAL;
    return TableOpen::kRefused;
  }
  // Reads of a regular file never block; the flag is cleared all the same so that the
  // descriptor behaves as an ordinary one.
  const int flags = fcntl(opened, F_GETFL);
  if (flags >= 0) {
    fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
  }
  *fd = opened;
  return TableOpen::kOpened;
}

TableOpen Reader::open_table(const std::string& path, Mode mode, std::optional<Reader>& file) {
  int fd = -1;
  const TableOpen result = open_table_fd(path, &fd);
  if (result == TableOpen::kOpened) {
    file.emplace(fd, mode, true);
  }
  return result;
}

Reader Reader::standard_input(Mode mode) { return Reader(STDIN_FILENO, mode, false); }

bool Reader::refill() {
  if (fd_ < 0) {
    eof_ = true;  // bytes in memory, or a closed file: nothing more comes
    return false;
  }
  if (eof_ || error_) {
    return false;
  }
  // Keep nothing: callers only ever look one byte ahead, which get_slow handles.
  pos_ = 0;
  len_ = 0;
  for (;;) {
    if (interrupt_handler_installed() && !wait_readable(fd_)) {
      return false;  // neither end nor error: the caller looks at the interrupt flag
    }
    const ssize_t n = ::read(fd_, buf_, kReadCapacity);
    if (n > 0) {
      len_ = static_cast<std::size_t>(n);
      file_offset_ += n;
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno == EINTR) {
      if (interrupted()) {
        return false;  // neither end nor error: the caller looks at the interrupt flag
      }
      continue;
    }
    error_ = true;
    return false;
  }
}

int Reader::get_slow() {
  if (pos_ >= len_ && !refill()) {
    return -1;
  }
  const unsigned char c = buf_[pos_];
  if (mode_ == Mode::kBinary) {
    ++pos_;
    return c;
  }
  if (c == kCtrlZ) {
    eof_ = true;  // the rest of the file is not text; pos_ stays on it so every later read ends too
    return -1;
  }
  if (c != '\r') {
    ++pos_;
    return c;
  }
  ++pos_;
  // A CR right before an LF is part of the line end; a lone CR is data. The LF may lie
  // in the next buffer.
  if (pos_ >= len_ && !refill()) {
    return '\r';
  }
  if (buf_[pos_] == '\n') {
    ++pos_;
    return '\n';
  }
  return '\r';
}

bool Reader::read_line(unsigned char* out, std::size_t keep, std::size_t* len, bool* had_lf) {
  // The usual case: the whole line and its LF lie in the buffer and hold no Ctrl-Z. Only a CR
  // right before the LF is part of the line end; any other CR is data.
  if (pos_ < len_) {
    const unsigned char* start = buf_ + pos_;
    const unsigned char* end = buf_ + len_;
    const unsigned char* lf = start;
    bool ctrl_z = false;
    // Record lines are short: a plain loop beats two library scans.
    while (lf < end && *lf != '\n') {
      ctrl_z |= *lf == kCtrlZ;
      ++lf;
    }
    if (lf < end) {
      const auto n = static_cast<std::size_t>(lf - start);
      if (mode_ == Mode::kBinary || !ctrl_z) {
        const std::size_t data = mode_ == Mode::kText && n > 0 && start[n - 1] == '\r' ? n - 1 : n;
        const std::size_t kept = data < keep ? data : keep;
        std::memcpy(out, start, kept);
        pos_ += n + 1;
        *len = kept;
        if (had_lf != nullptr) {
          *had_lf = true;
        }
        return true;
      }
    }
  }
  std::size_t n = 0;
  bool any = false;
  if (had_lf != nullptr) {
    *had_lf = false;
  }
  for (;;) {
    // Scan the buffer directly: a whole line usually lies inside it.
    while (pos_ < len_) {
      const unsigned char c = buf_[pos_];
      if (c == '\n') {
        ++pos_;
        *len = n;
        if (had_lf != nullptr) {
          *had_lf = true;
        }
        return true;
      }
      if (c == '\r' || (c == kCtrlZ && mode_ == Mode::kText)) {
        break;
      }
      ++pos_;
      any = true;
      if (n < keep) {
        out[n++] = c;
      }
    }
    const int c = get();
    if (c < 0) {
      *len = n;
      return any;
    }
    any = true;
    if (c == '\n') {
      *len = n;
      if (had_lf != nullptr) {
        *had_lf = true;
      }
      return true;
    }
    if (n < keep) {
      out[n++] = static_cast<unsigned char>(c);
    }
  }
}

std::size_t Reader::get_piece(unsigned char* out, std::size_t limit) {
  std::size_t n = 0;
  while (n + 1 < limit) {
    const int c = get();
    if (c < 0) {
      break;
    }
    out[n++] = static_cast<unsigned char>(c);
    if (c == '\n') {
      break;
    }
  }
  return n;
}

bool Reader::seek(std::int64_t offset) {
  // A position inside the buffered data needs no system call.
  const std::int64_t start = file_offset_ - static_cast<std::int64_t>(len_);
  if (offset >= start && offset < file_offset_ && !error_) {
    pos_ = static_cast<std::size_t>(offset - start);
    eof_ = false;
    return true;
  }
  if (fd_ < 0 || lseek(fd_, offset, SEEK_SET) < 0) {
    return false;
  }
  file_offset_ = offset;
  pos_ = 0;
  len_ = 0;
  eof_ = false;
  error_ = false;
  return true;
}

bool Reader::is_terminal() const { return fd_ >= 0 && isatty(fd_) == 1; }

bool Reader::close() {
  bool ok = true;
  if (fd_ >= 0 && owned_) {
    ok = ::close(fd_) == 0;
  }
  fd_ = -1;
  owned_ = false;
  return ok;
}

std::optional<std::string> Reader::read_all() {
  std::string all;
  for (;;) {
    if (pos_ < len_) {
      all.append(reinterpret_cast<const char*>(buf_ + pos_), len_ - pos_);
      pos_ = len_;
    }
    if (!refill()) {
      break;
    }
  }
  if (error_) {
    return std::nullopt;
  }
  return all;
}

Writer::Writer(int fd, Mode mode, bool owned)
    : fd_(fd), mode_(mode), owned_(owned), buf_(new unsigned char[kCapacity]) {}

Writer::Writer(Writer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      owned_(std::exchange(other.owned_, false)),
      buf_(std::exchange(other.buf_, nullptr)),
      len_(std::exchange(other.len_, 0)),
      error_(other.error_) {}

Writer& Writer::operator=(Writer&& other) noexcept {
  if (this != &other) {
    close();
    delete[] buf_;
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    owned_ = std::exchange(other.owned_, false);
    buf_ = std::exchange(other.buf_, nullptr);
    len_ = std::exchange(other.len_, 0);
    error_ = other.error_;
  }
  return *this;
}

Writer::~Writer() {
  close();
  delete[] buf_;
}

std::optional<Writer> Writer::create(const std::string& path, Mode mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return std::nullopt;
  }
  return Writer(fd, mode, true);
}

Writer Writer::standard_output(Mode mode) { return Writer(STDOUT_FILENO, mode, false); }

void Writer::write(std::span<const unsigned char> bytes) {
  if (mode_ == Mode::kBinary) {
    for (std::size_t done = 0; done < bytes.size();) {
      if (len_ == kCapacity) {
        flush();
      }
      const std::size_t n = std::min(kCapacity - len_, bytes.size() - done);
      std::memcpy(buf_ + len_, bytes.data() + done, n);
      len_ += n;
      done += n;
    }
    return;
  }
  // Runs without an LF are copied whole; each LF becomes CR LF.
  while (!bytes.empty()) {
    const auto* lf = static_cast<const unsigned char*>(std::memchr(bytes.data(), '\n', bytes.size()));
    const std::size_t run = lf != nullptr ? static_cast<std::size_t>(lf - bytes.data()) : bytes.size();
    for (std::size_t done = 0; done < run;) {
      if (len_ == kCapacity) {
        flush();
      }
      const std::size_t n = std::min(kCapacity - len_, run - done);
      std::memcpy(buf_ + len_, bytes.data() + done, n);
      len_ += n;
      done += n;
    }
    if (lf == nullptr) {
      break;
    }
    put('\n');
    bytes = bytes.subspan(run + 1);
  }
}

void Writer::write(std::string_view text) {
  write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

bool Writer::flush() {
  std::size_t done = 0;
  while (done < len_ && fd_ >= 0) {
    const ssize_t n = ::write(fd_, buf_ + done, len_ - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error_ = true;
      break;
    }
  }
  len_ = 0;  // what could not be written is lost, as with a full disk
  return !error_;
}

bool Writer::is_terminal() const { return fd_ >= 0 && isatty(fd_) == 1; }

bool Writer::close() {
  if (fd_ < 0) {
    return !error_;
  }
  flush();
  bool ok = !error_;
  if (owned_) {
    ok = ::close(fd_) == 0 && ok;
  }
  fd_ = -1;
  owned_ = false;
  if (!ok) {
    error_ = true;
  }
  return ok;
}

void write_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool is_console_name(std::string_view name) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string folded;
  for (const char c : name) {
    folded += lower(c);
  }
  return folded == "con" || folded == "con:";
}

bool is_regular_file(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

bool same_regular(const struct stat& a, const struct stat& b) {
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool is_same_file(const Reader& in, const std::string& out_path) {
  struct stat a {};
  struct stat b {};
  return in.fd() >= 0 && fstat(in.fd(), &a) == 0 && stat(out_path.c_str(), &b) == 0 &&
         same_regular(a, b);
}

bool is_same_file(const Reader& in, const Writer& out) {
  struct stat a {};
  struct stat b {};
  return in.fd() >= 0 && out.fd() >= 0 && fstat(in.fd(), &a) == 0 && fstat(out.fd(), &b) == 0 &&
         same_regular(a, b);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace platform
