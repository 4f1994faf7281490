// Integers as decimal text, as "%d" writes them: '-' before a negative
// value, no padding, no leading zeros; and the room that text takes.
//
// format_decimal places the text of `value` at `first`, which must have room
// for longest_decimal bytes (longest_int32_decimal for a value that fits in
// 32 bits), and returns one past its last byte. It may use the room after
// that as scratch, never a byte beyond it. It allocates nothing, throws
// nothing and never looks at the locale.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t longest_decimal = 20;        // "-9223372036854775808"
constexpr std::size_t longest_int32_decimal = 11;  // "-2147483648"

// The most bytes a cell takes as the display writes it, " %d ": a cell of A
// or B (32 bits), and a cell of the sum (64 bits, so that it is exact).
constexpr std::size_t longest_written_cell = 1 + longest_int32_decimal + 1;
constexpr std::size_t longest_written_sum = 1 + longest_decimal + 1;

char* format_decimal(char* first, std::int64_t value);
