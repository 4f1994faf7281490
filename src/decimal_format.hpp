// Integers as decimal text, as "%d" writes them: '-' before a negative
// value, no padding, no leading zeros.
//
// format_decimal places the text of `value` at `first`, which must have room
// for longest_decimal bytes, and returns one past its last byte. It may use
// the room after that as scratch. It allocates nothing, throws nothing and
// never looks at the locale.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t longest_decimal = 20;  // "-9223372036854775808"

char* format_decimal(char* first, std::int64_t value);
