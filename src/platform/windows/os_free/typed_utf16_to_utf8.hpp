// Typed console input, UTF-16 as ReadConsoleW gives it (streams.cpp), into
// UTF-8 with the C runtime's text mode; no operating system is involved.
//
// A carriage return followed by a line feed arrives as one line feed; a
// carriage return followed by anything else stays. A line whose first
// character is Ctrl+Z (U+001A) ends the input: the units before that line
// are converted, the line itself is consumed up to and including its line
// feed, and the conversion stops there. A Ctrl+Z anywhere else is a
// character like any other. A surrogate pair arrives as the four bytes of
// its character; half of a pair with no other half arrives as U+FFFD.
// Whatever a call cannot finish (a carriage return or the first half of a
// pair at the end of the units, the rest of a Ctrl+Z line) is carried in the
// state to the next call, so the units may be cut anywhere. Nothing is
// allocated; nothing is written past `capacity`, and the units that would
// not fit are left for the next call.
#pragma once

#include <cstddef>

struct typed_line_state {
    char16_t high_surrogate = 0;   // the first half of a pair, 0 when none waits
    bool carriage_return = false;  // a carriage return waits for what follows it
    bool at_line_start = true;     // the next unit begins a line
    bool ending_line = false;      // the rest of a Ctrl+Z line is being consumed
};

struct typed_utf16_conversion {
    std::size_t units_used;
    std::size_t bytes_written;
    bool input_ended;  // a Ctrl+Z line was consumed in full; the units after it were not
};

// The room that converting `units` units needs at most, whatever the state.
constexpr std::size_t typed_utf8_room(std::size_t units) {
    // Three bytes a unit, and what the state may carry in: a carriage return
    // (one byte) and half of a pair (a U+FFFD, three).
    return 3 * units + 4;
}

// Converts the units into `utf8`; with typed_utf8_room(count) bytes of
// room, every unit is used (up to a Ctrl+Z line's end).
typed_utf16_conversion typed_utf16_to_utf8(typed_line_state& state, const char16_t* units,
                                           std::size_t count, char* utf8, std::size_t capacity);
