#include "text_io.hpp"

#include <unistd.h>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// Descriptor blocks stay well below what one read or write call may take on
// any platform (the Windows runtime counts in unsigned int).
constexpr std::size_t largest_descriptor_block = std::size_t{1} << 30;

bool write_descriptor(void* context, const char* data, std::size_t size) {
    const int descriptor = *static_cast<const int*>(context);
    while (size > 0) {
        const std::size_t block = size < largest_descriptor_block ? size : largest_descriptor_block;
        const auto written = write(descriptor, data, static_cast<unsigned>(block));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::ptrdiff_t read_descriptor(void* context, char* buffer, std::size_t capacity) {
    const int descriptor = *static_cast<const int*>(context);
    const std::size_t block =
        capacity < largest_descriptor_block ? capacity : largest_descriptor_block;
    for (;;) {
        const auto got = read(descriptor, buffer, static_cast<unsigned>(block));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::ptrdiff_t read_memory(void* context, char* buffer, std::size_t capacity) {
    auto& source = *static_cast<memory_source*>(context);
    std::size_t size = source.bytes.size() - source.position;
    if (size > capacity) {
        size = capacity;
    }
    if (source.chunk != 0 && size > source.chunk) {
        size = source.chunk;
    }
    std::memcpy(buffer, source.bytes.data() + source.position, size);
    source.position += size;
    return static_cast<std::ptrdiff_t>(size);
}

// "00" "01" ... "99": two digits per division by 100.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10 to the powers 0 ... 19 (the last multiplication wraps and is unused).
constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The two digits of `pair`, which is below 100.
template <typename Unsigned>
const char* digits_of_pair(Unsigned pair) {
    return digit_pairs + std::size_t{2} * static_cast<std::size_t>(pair);
}

int decimal_length(std::uint64_t magnitude) {
    // The bit length times log10(2) (1233 / 4096) is the number of digits or
    // one more; one comparison tells which.
    const std::uint64_t nonzero = magnitude | 1;
    const int estimate = (static_cast<int>(std::bit_width(nonzero)) * 1233) >> 12;
    return estimate + (nonzero >= powers_of_ten[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

int standard_output_descriptor = 1;
int standard_input_descriptor = 0;

}  // namespace

text_output standard_output(char* buffer, std::size_t capacity, block_writer console) {
    if (console != nullptr) {
        return text_output{console, nullptr, buffer, capacity, 0, false};
    }
    return text_output{write_descriptor, &standard_output_descriptor, buffer, capacity, 0, false};
}

text_input standard_input(char* buffer, std::size_t capacity, text_output* pending_output) {
    return text_input{read_descriptor, &standard_input_descriptor, buffer, capacity, 0, 0, false,
                      pending_output};
}

text_input memory_input(memory_source& source, char* buffer, std::size_t capacity,
                        text_output* pending_output) {
    return text_input{read_memory, &source, buffer, capacity, 0, 0, false, pending_output};
}

bool flush_output(text_output& out) {
    if (!out.failed && out.used > 0 && !out.write_block(out.context, out.buffer, out.used)) {
        out.failed = true;
    }
    out.used = 0;
    return !out.failed;
}

void write_bytes(text_output& out, const char* data, std::size_t size) {
    if (out.failed) {
        return;
    }
    if (size > out.capacity - out.used) {
        if (!flush_output(out)) {
            return;
        }
        if (size >= out.capacity) {
            if (!out.write_block(out.context, data, size)) {
                out.failed = true;
            }
            return;
        }
    }
    std::memcpy(out.buffer + out.used, data, size);
    out.used += size;
}

namespace {

// The digits of `magnitude` placed to end at `end`, two per division by 100:
// for numbers past ten digits, which no cell or sum here reaches (and for
// every number on a big-endian machine).
template <typename Unsigned>
void place_digits(char* end, Unsigned magnitude) {
    while (magnitude >= 100) {
        end -= 2;
        std::memcpy(end, digits_of_pair(magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        std::memcpy(end - 2, digits_of_pair(magnitude), 2);
    } else {
        end[-1] = static_cast<char>('0' + magnitude);
    }
}

// The eight digit values (0 ... 9) of `value` (below 10^8), leading zeros
// included, as the eight bytes of one word, the first digit in the lowest
// byte (where it lies in memory on a little-endian machine). Each step splits every lane of the
// word into two lanes of half the width, quotient and remainder, dividing by
// multiplying with a fixed-point reciprocal; no lane spills into the next.
std::uint64_t eight_digit_values(std::uint32_t value) {
    // Two 32-bit lanes: the first four digits and the last four.
    std::uint64_t word = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    // Four 16-bit lanes, pairs of digits: x / 100 is x * 10486 >> 20 for x < 10^4.
    const std::uint64_t hundreds = ((word * 10486) >> 20) & 0x0000007F0000007F;
    word = hundreds | ((word - hundreds * 100) << 16);
    // Eight 8-bit lanes, single digits: x / 10 is x * 103 >> 10 for x < 100.
    const std::uint64_t tens = ((word * 103) >> 10) & 0x000F000F000F000F;
    return tens | ((word - tens * 10) << 8);
}

// The magnitudes below 10^10 (every entered cell, sum, index and order) are
// placed without a branch on their length, which for entered cells varies at
// random. Each returns one past the last digit; up to 10 bytes are written.

// Below 10^4 (indices, orders): the two pairs as one word, shifted past its
// leading zeros.
char* place_up_to_four_digits(char* first, std::uint32_t magnitude) {
    std::uint16_t high = 0;
    std::uint16_t low = 0;
    std::memcpy(&high, digits_of_pair(magnitude / 100), 2);
    std::memcpy(&low, digits_of_pair(magnitude % 100), 2);
    const int zeros =
        (magnitude < 10 ? 1 : 0) + (magnitude < 100 ? 1 : 0) + (magnitude < 1000 ? 1 : 0);
    const std::uint32_t text = (high | (std::uint32_t{low} << 16)) >> (8 * zeros);
    std::memcpy(first, &text, 4);
    return first + 4 - zeros;
}

// Below 10^8: the word of eight digits, shifted past its leading zeros (the
// lowest zero bytes; the last digit always stays).
char* place_up_to_eight_digits(char* first, std::uint32_t magnitude) {
    const std::uint64_t digits = eight_digit_values(magnitude);
    const int zeros = std::countr_zero(digits | (std::uint64_t{1} << 63)) / 8;
    const std::uint64_t text = (digits + 0x3030303030303030) >> (8 * zeros);
    std::memcpy(first, &text, 8);
    return first + 8 - zeros;
}

// The eight digits of `value` (below 10^8), leading zeros included, at
// `digits`, a pair at a time with no division: `value` times 2^48 / 10^6
// (rounded up, which is exact enough below 10^8) holds the first pair in its
// integer part above bit 48; each pair is taken off and the fraction that
// is left is multiplied by 100 to bring up the next.
void place_eight_digits(char* digits, std::uint32_t value) {
    constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 48) - 1;
    std::uint64_t scaled = value * std::uint64_t{281474977};
    for (std::size_t pair = 0; pair < 4; ++pair) {
        std::memcpy(digits + 2 * pair, digits_of_pair(scaled >> 48), 2);
        scaled = (scaled & fraction_mask) * 100;
    }
}

// From 10^8 to 10^10 - 1: the one or two digits before the last eight go
// first, from the pair table (the pair's second byte is overwritten when the
// first was its only digit), then the last eight.
char* place_nine_or_ten_digits(char* first, std::uint64_t magnitude) {
    const auto top = static_cast<std::uint32_t>(magnitude / 100000000);
    const int top_length = top > 9 ? 2 : 1;
    std::memcpy(first, digits_of_pair(top) + 2 - top_length, 2);
    place_eight_digits(first + top_length, static_cast<std::uint32_t>(magnitude % 100000000));
    return first + top_length + 8;
}

}  // namespace

char* format_decimal(char* first, std::int64_t value) {
    // Work on the magnitude in unsigned arithmetic so the most negative value
    // needs no special case; the sign is placed without a branch, for signs
    // of entered cells vary at random too.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    *first = '-';
    first += value < 0 ? 1 : 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (magnitude < 10000) {
            return place_up_to_four_digits(first, static_cast<std::uint32_t>(magnitude));
        }
        if (magnitude < 100000000) {
            return place_up_to_eight_digits(first, static_cast<std::uint32_t>(magnitude));
        }
        if (magnitude < 10000000000) {
            return place_nine_or_ten_digits(first, magnitude);
        }
    }
    char* const end = first + decimal_length(magnitude);
    place_digits(end, magnitude);
    return end;
}

void write_decimal(text_output& out, std::int64_t value) {
    if (char* const room = output_room(out, longest_decimal)) {
        commit_output(out, format_decimal(room, value));
        return;
    }
    char digits[longest_decimal];
    write_bytes(out, digits, static_cast<std::size_t>(format_decimal(digits, value) - digits));
}

bool refill_input(text_input& in) {
    if (in.next < in.end) {
        return true;
    }
    if (in.ended) {
        return false;
    }
    // The answer is awaited only once its prompt is out; when the prompt
    // cannot be written the dialogue is over and nothing more is read.
    if (in.pending_output != nullptr && !flush_output(*in.pending_output)) {
        return false;
    }
    const std::ptrdiff_t got = in.read_block(in.context, in.buffer, in.capacity);
    in.next = 0;
    if (got <= 0) {
        in.end = 0;
        in.ended = true;
        return false;
    }
    in.end = static_cast<std::size_t>(got);
    return true;
}
