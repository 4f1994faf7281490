// The answer rule's byte-by-byte path, for every answer line that the
// word-at-a-time path of number_entry.hpp declines; and discard_line.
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

}  // namespace

// Any answer, reading on as needed: the blanks before it are skipped byte by
// byte; then the word-at-a-time path is tried again where they ended, and
// when it declines the answer is read byte by byte.
//
// Kept out of line even under link-time optimisation, so that the usual
// answer's path stays small wherever it is inlined: clang, which inlined
// this into read_number, then saved six registers on every answer.
[[gnu::noinline]] run_outcome number_entry_parts::read_unusual_answer(text_input& in,
                                                                      std::int32_t& target) {
    for (;;) {
        if (!flush_and_await_byte(in)) {
            return input_stopped(in);
        }
        if (!is_blank(next_byte(in))) {
            break;
        }
        consume_input(in, 1);
    }
    if (number_entry_parts::read_buffered_answer(in, target)) {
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
