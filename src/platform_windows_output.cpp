// Windows: the program's UTF-8 text shown on a console as UTF-16
// (WriteConsoleW), which every console shows whatever its code page and
// whatever the C runtime's locale. The units come from console_output.hpp,
// which also keeps a character that one block ends in the middle of until
// the next block brings the rest of it.
#include "platform_windows_shared.hpp"

#include "console_output.hpp"

namespace {

constexpr std::size_t console_block = 4096;

// The start of a character that the last block ended in the middle of. The
// console is one per process, and so is this.
console_output_state carried{};

bool write_units(HANDLE console, const char16_t* units, std::size_t count) {
    auto left = static_cast<DWORD>(count);
    while (left > 0) {
        DWORD shown = 0;
        if (WriteConsoleW(console, units, left, &shown, nullptr) == 0 || shown == 0) {
            return false;
        }
        units += shown;
        left -= shown;
    }
    return true;
}

}  // namespace

bool show_on_console(void* /*context*/, const char* utf8, std::size_t size) {
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    char16_t units[console_block];
    while (size > 0) {
        // Two units of room or more always take a byte, so this ends.
        const console_output_conversion converted =
            convert_console_output(carried, utf8, size, units, console_block);
        if (!write_units(console, units, converted.units_written)) {
            return false;
        }
        utf8 += converted.bytes_used;
        size -= converted.bytes_used;
    }
    return true;
}
