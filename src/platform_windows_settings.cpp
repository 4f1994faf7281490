// Windows: the console's settings for the run, and the console put back as
// it was found. The code pages are made UTF-8 (65001) for the run; for typed
// input, line input, echo and processed input are set, so that an answer is
// edited on its line, shown as it is typed and taken at Enter, whatever
// whoever started the program left (a console in raw mode takes no answer:
// nothing is echoed and Enter gives a carriage return alone). At the end the
// code pages and the input mode found at start are put back: the console is
// shared with what runs in it after the program, and a program that reads
// it with ReadFile in code page 65001 may get a NUL byte for every character
// outside ASCII.
#include "platform_windows_shared.hpp"

#include "platform.hpp"

namespace {

// What the console was at start; a code page of 0 and no input mode where
// there was no console to ask. The console is one per process, and so is
// this.
struct console_settings {
    UINT input_code_page;
    UINT output_code_page;
    bool input_mode_found;
    DWORD input_mode;
};
console_settings found{};

constexpr DWORD typed_line_modes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

}  // namespace

void set_console_for_run() {
    found.input_code_page = GetConsoleCP();
    found.output_code_page = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    HANDLE const input = GetStdHandle(STD_INPUT_HANDLE);
    found.input_mode_found = GetConsoleMode(input, &found.input_mode) != 0;
    if (found.input_mode_found) {
        SetConsoleMode(input, found.input_mode | typed_line_modes);
    }
}

void restore_console() {
    if (found.input_code_page != 0) {
        SetConsoleCP(found.input_code_page);
    }
    if (found.output_code_page != 0) {
        SetConsoleOutputCP(found.output_code_page);
    }
    if (found.input_mode_found) {
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), found.input_mode);
    }
}
