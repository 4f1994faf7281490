// UTF-8 into UTF-16 for a console, one byte at a time, with an unfinished
// character carried between calls.
#include "platform/windows/os_free/shown_utf8_to_utf16.hpp"

namespace {

constexpr char16_t replacement = u'\xfffd';

// The most units one byte can give: a pair, or a U+FFFD for the start it
// cuts short and a unit of its own.
constexpr std::size_t most_units_a_byte = 2;

std::size_t put_utf16(char32_t code, char16_t* out) {
    if (code < 0x10000) {
        out[0] = static_cast<char16_t>(code);
        return 1;
    }
    const char32_t above = code - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (above >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    return 2;
}

// A byte that nothing waits before: an ASCII character, a U+FFFD for a byte
// that begins none, or no unit yet while the state waits for the rest of the
// character it begins; the range of the rest's first byte rules out the
// overlong forms, the surrogates and the values above U+10FFFF.
std::size_t begin_character(shown_utf8_state& state, unsigned char byte, char16_t* out) {
    if (byte < 0x80) {
        out[0] = byte;
        return 1;
    }
    if (byte < 0xC2 || byte > 0xF4) {
        out[0] = replacement;
        return 1;
    }
    state.next_lowest = 0x80;
    state.next_highest = 0xBF;
    if (byte < 0xE0) {
        state.bits = byte & 0x1FU;
        state.missing = 1;
    } else if (byte < 0xF0) {
        state.bits = byte & 0x0FU;
        state.missing = 2;
        if (byte == 0xE0) {
            state.next_lowest = 0xA0;
        } else if (byte == 0xED) {
            state.next_highest = 0x9F;
        }
    } else {
        state.bits = byte & 0x07U;
        state.missing = 3;
        if (byte == 0xF0) {
            state.next_lowest = 0x90;
        } else if (byte == 0xF4) {
            state.next_highest = 0x8F;
        }
    }
    return 0;
}

// The units that `byte` gives after what the state carries (at most
// most_units_a_byte of them).
std::size_t take_byte(shown_utf8_state& state, unsigned char byte, char16_t* out) {
    if (state.missing == 0) {
        return begin_character(state, byte, out);
    }
    if (byte < state.next_lowest || byte > state.next_highest) {
        state = shown_utf8_state{};
        out[0] = replacement;
        return 1 + begin_character(state, byte, out + 1);
    }
    state.bits = (state.bits << 6) | (byte & 0x3FU);
    state.next_lowest = 0x80;
    state.next_highest = 0xBF;
    if (--state.missing > 0) {
        return 0;
    }
    const char32_t code = state.bits;
    state = shown_utf8_state{};
    return put_utf16(code, out);
}

}  // namespace

shown_utf8_conversion shown_utf8_to_utf16(shown_utf8_state& state, const char* utf8,
                                          std::size_t size, char16_t* units, std::size_t capacity) {
    shown_utf8_conversion so_far{0, 0};
    while (so_far.bytes_used < size) {
        // The byte's units are made aside, and kept only if they fit.
        shown_utf8_state next = state;
        char16_t made[most_units_a_byte];
        const std::size_t count =
            take_byte(next, static_cast<unsigned char>(utf8[so_far.bytes_used]), made);
        if (count > capacity - so_far.units_written) {
            break;
        }
        for (std::size_t i = 0; i < count; ++i) {
            units[so_far.units_written++] = made[i];
        }
        state = next;
        ++so_far.bytes_used;
    }
    return so_far;
}
