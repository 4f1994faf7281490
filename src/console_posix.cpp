// POSIX terminals: UTF-8 needs nothing from the program; the screen is
// cleared by the terminal's own control sequences.
#include <unistd.h>

#include "console.hpp"

void prepare_console() {
    if (isatty(STDOUT_FILENO) == 0) {
        return;
    }
    // Cursor home, erase the screen, erase the scroll-back.
    static constexpr char clear_screen[] = "\x1b[H\x1b[2J\x1b[3J";
    // The clear is a courtesy: a terminal that takes it only in part leaves
    // the dialogue as readable as before, so the result is not examined.
    [[maybe_unused]] const auto written =
        write(STDOUT_FILENO, clear_screen, sizeof clear_screen - 1);
}

// A terminal shows the UTF-8 bytes written to it as they are.
console_writer standard_output_console() {
    return nullptr;
}
