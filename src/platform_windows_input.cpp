// Windows: typed input as the console gives it, UTF-16 (ReadConsoleW), never
// through ReadFile: a console whose input code page is UTF-8 may hand
// ReadFile a NUL byte for every character outside ASCII. The units become
// UTF-8 with the runtime's text mode kept (console_input.hpp): a carriage
// return and line feed as one line feed, a line that begins with Ctrl+Z as
// the end of input.
#include "platform_windows_shared.hpp"

#include <cstring>

#include "console_input.hpp"

namespace {

// What one ReadConsoleW returned is kept until it is all converted, and its
// UTF-8 until the reader has taken it all, however small the reader's
// blocks. The console is one per process, and so is this.
constexpr std::size_t console_units = 4096;
struct typed_input {
    char16_t units[console_units];
    std::size_t units_next;
    std::size_t units_end;
    char bytes[console_utf8_room(console_units)];
    std::size_t bytes_next;
    std::size_t bytes_end;
    console_line_state line;
    bool end_waits;  // a Ctrl+Z line came after the bytes still to hand on
};
typed_input typed{};

}  // namespace

std::ptrdiff_t read_console(void* /*context*/, char* buffer, std::size_t capacity) {
    for (;;) {
        if (typed.bytes_next < typed.bytes_end) {
            const std::size_t left = typed.bytes_end - typed.bytes_next;
            const std::size_t handed = left < capacity ? left : capacity;
            std::memcpy(buffer, typed.bytes + typed.bytes_next, handed);
            typed.bytes_next += handed;
            return static_cast<std::ptrdiff_t>(handed);
        }
        if (typed.end_waits) {
            typed.end_waits = false;
            return 0;
        }
        if (typed.units_next == typed.units_end) {
            // The console returns when Enter is pressed, with as much of
            // the line as there is room for; a read of nothing (Ctrl+C
            // handled) ends the input, as the runtime's read does.
            DWORD got = 0;
            if (ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), typed.units, console_units, &got,
                             nullptr) == 0) {
                return -1;
            }
            if (got == 0) {
                return 0;
            }
            typed.units_next = 0;
            typed.units_end = got;
        }
        // A carriage return or half a pair at the end of the units waits in
        // the line's state and gives no bytes yet: then the console is read
        // again for what follows.
        const console_conversion converted = convert_console_units(
            typed.line, typed.units + typed.units_next, typed.units_end - typed.units_next,
            typed.bytes, sizeof typed.bytes);
        typed.units_next += converted.units_used;
        typed.bytes_next = 0;
        typed.bytes_end = converted.bytes_written;
        typed.end_waits = converted.input_ended;
    }
}

void forget_typed_input() {
    typed = typed_input{};
}
