// Windows consoles: UTF-8 for both directions, and the screen cleared
// through the console itself (never through a command processor).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <clocale>

#include "console.hpp"

namespace {

// Cursor home, erase the screen, erase the scroll-back.
constexpr char clear_sequences[] = "\x1b[H\x1b[2J\x1b[3J";

// For consoles that take no control sequences (before Windows 10): blanks in
// the current colours over the whole buffer, then the cursor to the top left.
void fill_console(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) {
        return;
    }
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origin{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(console, L' ', cells, origin, &done);
    FillConsoleOutputAttribute(console, info.wAttributes, cells, origin, &done);
    SetConsoleCursorPosition(console, origin);
}

}  // namespace

void prepare_console() {
    // msvcrt refuses this locale name and stays in the "C" locale; runtimes
    // that take it convert text as UTF-8. Either way the program goes on.
    std::setlocale(LC_ALL, ".UTF-8");
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);

    // A handle that is no console (a file, a pipe, none at all) has no mode:
    // then nothing is written for the clear.
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) == 0) {
        return;
    }
    // The clear is a courtesy: a console that takes it only in part leaves
    // the dialogue as readable as before, so no result is examined.
    if (SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        DWORD done = 0;
        WriteConsoleA(console, clear_sequences, sizeof clear_sequences - 1, &done, nullptr);
        SetConsoleMode(console, mode);
    } else {
        fill_console(console);
    }
}
