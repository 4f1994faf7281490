// Windows: a console window of the program's own, noticed at start and held
// open at the end. Windows closes a console opened for one program alone (a
// double click, a shortcut, `start`), window and all, when that program
// ends: the sum would vanish before it could be read.
#include "platform_windows_shared.hpp"

#include <cstring>

#include "platform.hpp"

namespace {

// Whether the console was opened for this program alone, so that it closes
// with the program; decided once, at start.
bool console_of_its_own = false;

// Whether `window` is shown. User32 is loaded only here, for a console that
// may be of the program's own: the runs on a shared console, a file or a
// pipe never load it. It is one of the system's known DLLs, which are only
// ever loaded from the system's own folder.
bool window_shown(HWND window) {
    HMODULE const user32 = LoadLibraryW(L"user32.dll");
    if (user32 == nullptr) {
        return false;
    }
    using is_window_visible = BOOL(WINAPI*)(HWND);
    // Through void (*)(), the one pointer type that any function pointer is
    // cast to and from without a warning.
    const auto visible = reinterpret_cast<is_window_visible>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "IsWindowVisible")));
    return visible != nullptr && visible(window) != 0;
}

}  // namespace

// A console that a command processor, a terminal or any other program
// shares lists them too, so two entries tell one from more (the count
// returned is the whole number, whatever the room). A console whose window
// is not shown (a process made with CREATE_NO_WINDOW; the console Wine makes
// on a Unix terminal, which outlives the program) shows no one anything, and
// one that is not both standard input and standard output cannot be
// answered: neither is held.
void note_console_of_its_own() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1 || !is_console(GetStdHandle(STD_INPUT_HANDLE)) ||
        !is_console(GetStdHandle(STD_OUTPUT_HANDLE))) {
        return;
    }
    HWND const window = GetConsoleWindow();
    console_of_its_own = window != nullptr && window_shown(window);
}

void hold_console_window() {
    if (!console_of_its_own) {
        return;
    }
    static constexpr wchar_t closing_line[] = L"\nPulse Intro para cerrar la ventana.";
    DWORD shown = 0;
    if (WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), closing_line,
                      static_cast<DWORD>(sizeof closing_line / sizeof closing_line[0] - 1), &shown,
                      nullptr) == 0) {
        return;  // nothing can be seen there: nothing to wait for
    }
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    forget_typed_input();
    char line[256];
    for (;;) {
        const std::ptrdiff_t got = read_console(nullptr, line, sizeof line);
        if (got <= 0 || std::memchr(line, '\n', static_cast<std::size_t>(got)) != nullptr) {
            return;
        }
    }
}
