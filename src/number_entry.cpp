// The answer rule: a word-at-a-time path for the usual answer line, a
// byte-by-byte path for every other.
#include "number_entry.hpp"

#include <cstring>
#include <string_view>

#include "digit_words.hpp"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Why no more input could be had: its end, or output that could not be
// written out before waiting for it.
run_outcome input_stopped(const text_input& in) {
    return input_has_ended(in) ? run_outcome::input_ended : run_outcome::output_failed;
}

// Makes the next byte available: when none is left in the buffer, writes out
// the pending output and reads more. False when there is none.
bool flush_and_await_byte(text_input& in) {
    return !unread_input(in).empty() || refill_input(in);
}

// The next unread byte; flush_and_await_byte has made it available.
char next_byte(const text_input& in) {
    return unread_input(in).front();
}

}  // namespace

void discard_line(text_input& in) {
    while (flush_and_await_byte(in)) {
        const std::string_view unread = unread_input(in);
        const auto* newline =
            static_cast<const char*>(std::memchr(unread.data(), '\n', unread.size()));
        if (newline != nullptr) {
            consume_input(in, static_cast<std::size_t>(newline - unread.data()) + 1);
            return;
        }
        consume_input(in, unread.size());
    }
}

namespace {

// Magnitudes are gathered in unsigned 64-bit arithmetic and stop growing once
// past the limit, so any number of digits is safe.
struct number_in_progress {
    bool negative;
    bool any_digit;
    std::uint64_t limit;
    std::uint64_t magnitude;
};

number_in_progress start_number(char sign) {
    const bool negative = sign == '-';
    return number_in_progress{negative, false,
                              negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1, 0};
}

void add_digit(number_in_progress& number, char digit) {
    if (number.magnitude <= number.limit) {
        number.magnitude = number.magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    number.any_digit = true;
}

void store_number(const number_in_progress& number, std::int32_t& target) {
    if (number.any_digit && number.magnitude <= number.limit) {
        const auto value = static_cast<std::int64_t>(number.magnitude);
        target = static_cast<std::int32_t>(number.negative ? -value : value);
    }
}

// The usual answer, a sign or a digit, then fewer than 16 digits and the
// newline, with 17 bytes more in the buffer: read a word at a time, its
// sign picking one of two loaded words rather than a branch (signs vary at
// random in piped matrices). Returns false, having consumed nothing, for
// any other answer; the byte-by-byte path takes those.
bool read_buffered_answer(text_input& in, std::int32_t& target) {
    const std::string_view unread = unread_input(in);
    if (unread.size() <= 17) {
        return false;
    }
    const char* const first = unread.data();
    // `negative`: all ones when the line starts with '-'; `sign`: all ones
    // when it starts with '-' or '+'. Masks and lengths made of them leave
    // the compiler nothing to branch on.
    const std::uint64_t negative = 0 - static_cast<std::uint64_t>(*first == '-');
    const std::uint64_t sign = negative | (0 - static_cast<std::uint64_t>(*first == '+'));
    const std::uint64_t head = (eight_bytes(first) & ~sign) | (eight_bytes(first + 1) & sign);
    const std::uint64_t tail = (eight_bytes(first + 8) & ~sign) | (eight_bytes(first + 9) & sign);
    const int head_digits = leading_digits(head);
    const int digits = head_digits < 8 ? head_digits : 8 + leading_digits(tail);
    const char* const newline = first + (sign & 1) + digits;
    // An empty line is no answer; a line of digits that ends otherwise than
    // at a newline (white space first, say) goes the byte-by-byte way.
    if (digits == 16 || newline == first || *newline != '\n') {
        return false;
    }
    std::uint64_t magnitude = 0;
    if (digits > 8) {
        static constexpr std::uint64_t tens[] = {1,     10,     100,     1000,
                                                 10000, 100000, 1000000, 10000000};
        magnitude =
            value_of_eight_digits(head) * tens[digits - 8] + value_of_digits(tail, digits - 8);
    } else if (digits > 0) {
        magnitude = value_of_digits(head, digits);
    }
    // In range up to 2^31 - 1, or 2^31 when negative; negated as two's
    // complement, by flipping and adding one under the mask.
    if (digits > 0 && magnitude <= (std::uint64_t{1} << 31) - 1 + (negative & 1)) {
        target = static_cast<std::int32_t>(
            static_cast<std::uint32_t>((magnitude ^ negative) - negative));
    }
    consume_input(in, static_cast<std::size_t>(newline + 1 - first));
    return true;
}

// Any answer, reading on as needed: the blanks before it are skipped byte by
// byte; then the word-at-a-time path is tried again where they ended, and
// when it declines the answer is read byte by byte.
run_outcome skip_blanks_then_read_answer(text_input& in, std::int32_t& target) {
    for (;;) {
        if (!flush_and_await_byte(in)) {
            return input_stopped(in);
        }
        if (!is_blank(next_byte(in))) {
            break;
        }
        consume_input(in, 1);
    }
    if (read_buffered_answer(in, target)) {
        return run_outcome::done;
    }
    const char first = next_byte(in);
    number_in_progress number = start_number(first);
    if (first == '+' || first == '-') {
        consume_input(in, 1);
    }
    while (flush_and_await_byte(in) && is_digit(next_byte(in))) {
        add_digit(number, next_byte(in));
        consume_input(in, 1);
    }
    // The digits, and then the rest of the line, may be read only after
    // writing out the output; when that fails the answer is not taken.
    discard_line(in);
    if (linked_output_failed(in)) {
        return run_outcome::output_failed;
    }
    store_number(number, target);
    return run_outcome::done;
}

}  // namespace

run_outcome read_number(text_input& in, std::int32_t& target) {
    // An answer already buffered needs no read, so no write of the output:
    // its prompt may have failed to be written all the same.
    if (linked_output_failed(in)) {
        return run_outcome::output_failed;
    }
    if (read_buffered_answer(in, target)) {
        return run_outcome::done;
    }
    return skip_blanks_then_read_answer(in, target);
}
