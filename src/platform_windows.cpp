// Windows: what each step of platform.hpp is made of. The console is
// prepared here, in order; the jobs themselves live one a file:
// platform_windows_settings.cpp (the console's code pages and input mode,
// and putting them back), platform_windows_descriptors.cpp (the runtime's
// descriptors 0 and 1), platform_windows_clear.cpp (the screen cleared
// through the console's own interface), platform_windows_window.cpp (a
// console window of the program's own, noticed at start and held open at
// the end), platform_windows_output.cpp (text shown on a console as UTF-16)
// and platform_windows_input.cpp (typed input read from a console as
// UTF-16).
#include "platform_windows_shared.hpp"

#include <clocale>

#include "platform.hpp"

void prepare_console() {
    // First, while nothing but what started the program can be on the
    // console.
    note_console_of_its_own();

    // msvcrt refuses this locale name and stays in the "C" locale; runtimes
    // that take it convert text as UTF-8. Either way the program goes on.
    std::setlocale(LC_ALL, ".UTF-8");
    set_console_for_run();

    // A handle that is no console (a file, a pipe, none at all) has no mode:
    // then nothing is written for the clear.
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!is_console(console)) {
        return;
    }
    // The clear is a courtesy: a console that takes it only in part leaves
    // the dialogue as readable as before, so no result is examined.
    clear_console(console);
}

// A console is given text, never bytes: it would take UTF-8 bytes for its
// own code page, and may hand typed input back as bytes wrongly.
block_writer standard_output_writer() {
    return is_console(GetStdHandle(STD_OUTPUT_HANDLE)) ? show_on_console : write_descriptor_output;
}

block_reader standard_input_reader() {
    return is_console(GetStdHandle(STD_INPUT_HANDLE)) ? read_console : read_descriptor_input;
}
