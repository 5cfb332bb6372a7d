// PELDARO: counts the character classes of TORVEN.OUT into PELDARO.OUT and the screen.
#include "tools/peldaro/peldaro.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/io.h"
#include "tools/common/number_field.h"
#include "tools/peldaro/messages.h"

namespace peldaro {
namespace {

struct SingleRange {
  unsigned char last;  // the range runs from the previous range's last + 1 up to here
  Kind kind;
};

constexpr SingleRange kSingleRanges[] = {
    {0x1B, {'F', 'F'}}, {0x2F, {'S', 'H'}}, {0x39, {'N', 'H'}}, {0x40, {'S', 'H'}},
    {0x5A, {'A', 'H'}}, {0x60, {'S', 'H'}}, {0x7A, {'A', 'H'}}, {0xA5, {'S', 'H'}},
    {0xDF, {'K', 'H'}}, {0xF0, {'S', 'H'}}, {0xF7, {'C', 'H'}}, {0xFF, {'S', 'H'}},
};

constexpr std::size_t kLineKeep = 4096;  // far beyond any count TORVEN can write

// Bytes 3 to the end of a line: blanks, then the digits of the count (blanks may follow).
std::optional<std::uint64_t> parse_count(const unsigned char* text, std::size_t len) {
  std::size_t i = 0;
  while (i < len && text[i] == ' ') ++i;
  std::uint64_t n = 0;
  std::size_t digits = 0;
  for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    if (n > (UINT64_MAX - 9) / 10) return std::nullopt;
    n = n * 10 + (text[i] - '0');
  }
  while (i < len && text[i] == ' ') ++i;
  if (digits == 0 || i != len) return std::nullopt;
  return n;
}

[[noreturn]] void fail(const std::string& message) {
  platform::write_stderr(message);
  throw platform::ProgramExit{kExitFailed};
}

}  // namespace

Kind classify(unsigned char first, unsigned char second, char previous) {
  if (second == ' ') {
    for (const SingleRange& r : kSingleRanges) {
      if (first <= r.last) return r.kind;
    }
  }
  const unsigned code = static_cast<unsigned>(first) << 8 | second;
  auto two_byte = [](char letter) { return Kind{letter, ' '}; };
  if (code > 0x889E) return two_byte('C');
  if (code > 0x829E && code < 0x82F2) return two_byte('H');
  if (code > 0x833F && code < 0x8397) return two_byte('K');
  if (code == 0x8158 || code == 0x815A) return two_byte('C');  // 々 and 〇
  if ((code > 0x8151 && code < 0x8155) || code == 0x8161) {
    // Iteration marks take the class of the previous character of the list.
    return two_byte(previous == 'H' || previous == 'K' ? previous : 'S');
  }
  if (first == 0x81) return two_byte('S');
  if (code > 0x824E && code < 0x8259) return two_byte('N');
  if (code > 0x825F && code < 0x829B) return two_byte('A');
  if (code >= 0x839F && code <= 0x83D6) return two_byte('G');
  if (code >= 0x8440 && code <= 0x8491) return two_byte('R');
  return two_byte('S');  // box drawing, NEC specials and the like: two-byte symbols
}

bool Table::add(Kind kind, std::uint64_t count) {
  Table sum = *this;  // added up apart, so that a sum that wraps leaves the table as it was
  bool wrapped = false;
  auto add_to = [&](std::uint64_t& total, std::uint64_t n) {
    wrapped = __builtin_add_overflow(total, n, &total) || wrapped;
  };
  if (kind.width == 'F') {
    add_to(sum.control[0], 1);
    add_to(sum.control[1], count);
  } else {
    auto bump = [&](std::size_t column) {
      add_to(sum.cell[0][column - 1], 1);
      add_to(sum.cell[1][column - 1], count);
    };
    if (kind.width == 'H') bump(10);
    bump(9);
    bump(kClassLetters.find(kind.letter) + 1);
  }
  if (wrapped) return false;
  *this = sum;
  return true;
}

std::string decimal_text(float value) {
  if (value == 0) return " 0";
  // Seven significant digits, correctly rounded from the single-precision value.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 6);
  const int exponent = std::atoi(buf + 9);
  std::string whole, fraction;
  if (exponent >= 0) {
    const auto n = static_cast<std::size_t>(exponent) + 1;
    whole = n >= digits.size() ? digits + std::string(n - digits.size(), '0') : digits.substr(0, n);
    fraction = n >= digits.size() ? "" : digits.substr(n);
  } else {
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return " " + whole + (fraction.empty() ? "" : "." + fraction);
}

std::string percentage_field(std::uint64_t part, std::uint64_t whole) {
  const float p = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
  std::string text = decimal_text(p);
  std::string padded;
  if (const auto point = text.find('.'); point != std::string::npos) {
    text.resize(std::min(text.size(), point + 2));  // cut after one fraction digit, no rounding
    padded = "    " + text;
  } else {
    padded = "      " + text;
  }
  return padded.substr(padded.size() - 6);
}

std::optional<std::string> table_line(const Table& table, int row) {
  const auto& cells = table.cell[static_cast<std::size_t>(row)];
  if (cells[8] == 0) return std::nullopt;
  std::string line(row == 0 ? kDistinctLabel : kTotalLabel);
  for (const std::uint64_t n : cells) line += percentage_field(n, cells[8]) + " ";
  for (const std::uint64_t n : cells) line += tools::number_field(n, 7);
  line += "  " + tools::number_field(table.control[static_cast<std::size_t>(row)], 5);
  return line;
}

std::optional<std::string> read_list(platform::Reader& in, Table& table) {
  char previous = ' ';
  unsigned char line[kLineKeep];
  std::size_t len = 0;
  bool had_lf = false;
  for (unsigned long number = 1; in.read_line(line, kLineKeep, &len, &had_lf); ++number) {
    if (len == kLineKeep) return long_line(number);
    if (had_lf && len > 0 && line[len - 1] == '\r') --len;
    if (len < 2) return short_line(number);
    const auto count = parse_count(line + 2, len - 2);
    if (!count) return bad_count(number);
    const Kind kind = classify(line[0], line[1], previous);
    if (!table.add(kind, *count)) return sum_too_large(number);
    previous = kind.letter;
  }
  if (in.error()) return std::string(kReadError);
  return std::nullopt;
}

int run() {
  // TORVEN lists Ctrl-Z as a character, so the list is read untranslated and only a CR
  // before an LF is dropped. It is opened first: a missing list leaves PELDARO.OUT alone.
  auto in = platform::Reader::open(std::string(kInputName), platform::Mode::kBinary);
  if (!in) fail(cannot_open(kInputName, std::strerror(errno)));
  // Creating the table truncates it: it must not be the list (a link from one to the other).
  if (platform::is_same_file(*in, std::string(kOutputName))) {
    fail(cannot_create(kOutputName, "it is the input file"));
  }
  auto out = platform::Writer::create(std::string(kOutputName), platform::Mode::kText);
  if (!out) fail(cannot_create(kOutputName, std::strerror(errno)));
  platform::Console screen(STDOUT_FILENO);

  Table table;
  if (const auto error = read_list(*in, table)) fail(*error);

  auto show = [&](std::string_view text) {
    out->write(text);
    out->put('\n');
    screen.write(text);
    screen.write("\n");
  };
  show(kHeading);
  for (int row = 0; row < 2; ++row) {
    const auto text = table_line(table, row);
    if (!text) {
      out->close();
      fail(std::string(kZeroTotal));
    }
    show(*text);
  }
  if (!out->close()) fail(std::string(kWriteError));
  // The table on the screen is half of what PELDARO gives: losing it is an error too.
  if (screen.error() != 0) fail(screen_error(std::strerror(screen.error())));
  return kExitOk;
}

}  // namespace peldaro
