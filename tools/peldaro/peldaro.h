// PELDARO: the character-class frequency counter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io.h"

namespace peldaro {

// "SHKNAGRC ": the position of a class letter (from 1) is its table column; column 9 is
// the grand total and column 10 the half-width characters.
inline constexpr std::string_view kClassLetters = "SHKNAGRC ";
inline constexpr std::size_t kColumns = 10;

struct Kind {
  char letter;  // S H K N A G R C, or F for a control code
  char width;   // ' ' two-byte, 'H' half-width, 'F' control code
};

// The class of the listed character `first`, `second` (a single byte is followed by a
// blank). `previous` is the class letter of the previous line, which iteration marks take.
Kind classify(unsigned char first, unsigned char second, char previous);

struct Table {
  std::array<std::array<std::uint64_t, kColumns>, 2> cell{};  // [0] distinct, [1] total
  std::array<std::uint64_t, 2> control{};                     // control codes, kept apart
  // False when a sum would pass 2^64 - 1; the table is then unchanged.
  [[nodiscard]] bool add(Kind kind, std::uint64_t count);
};

// The decimal text of a number: a sign blank, then the value rounded to seven significant
// digits in plain notation, without a 0 before the point or trailing fraction zeros.
std::string decimal_text(float value);

// The six-byte percentage field of part / whole, computed in single precision.
std::string percentage_field(std::uint64_t part, std::uint64_t whole);

// The distinct (row 0) or total (row 1) line of the table; none when its grand total is 0.
std::optional<std::string> table_line(const Table& table, int row);

// Adds up the lines of TORVEN.OUT (read untranslated) into `table`: none when every line is
// good, else the message naming what is wrong.
std::optional<std::string> read_list(platform::Reader& in, Table& table);

// The whole program, in the current directory.
int run();

}  // namespace peldaro
