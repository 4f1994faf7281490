// Windows: the console's state for the run. prepare_console notes where the
// standard handles are, for the hold at the end (console_window.cpp), makes
// the code pages UTF-8 (65001) and typed input a line at a time, and clears
// the screen; restore_console, and a console control handler on Ctrl+C,
// Ctrl+Break and the closing of the window, put back the code pages and the
// input mode found at start. The console is shared with what runs in it
// after the program, and a program that reads it with ReadFile in code page
// 65001 may get a NUL byte for every character outside ASCII.
#include "platform/windows/windows_console.hpp"

#include <atomic>
#include <clocale>
#include <string_view>

#include "platform/platform.hpp"
#include "platform/windows/os_free/scroll_back_erase.hpp"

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
console_settings settings_at_start{};

// Held while the settings are noted and changed, and while they are put
// back: so that the control handler, which runs on a thread of its own
// while the main thread may be anywhere, never puts back half-noted
// settings, or puts them back before the main thread has changed them or
// while the output mode is changed for the clear.
SRWLOCK settings_lock = SRWLOCK_INIT;

// Whether a control event has reached the program: told to the reader, for
// which an empty read is then no end of the input.
std::atomic<bool> control_event_seen{false};

void put_back_settings() {
    if (settings_at_start.input_code_page != 0) {
        SetConsoleCP(settings_at_start.input_code_page);
    }
    if (settings_at_start.output_code_page != 0) {
        SetConsoleOutputCP(settings_at_start.output_code_page);
    }
    if (settings_at_start.input_mode_found) {
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), settings_at_start.input_mode);
    }
}

// Ctrl+C, Ctrl+Break, the window closed: the console is put back, then
// FALSE passes the event on to the next handler, in the end the system's
// own, which ends the process as it would without this one (ExitProcess;
// on Windows with status STATUS_CONTROL_C_EXIT, under Wine 0); after
// CTRL_CLOSE_EVENT the system ends the process anyway within seconds.
// Nothing is written. The handler runs on a thread of its own, made for
// it, while the main thread may be writing, reading or putting back
// itself. The settings change only under the lock, and once set for the
// run they are only ever put back, to the values noted at start: so
// putting back may run twice, in either order, and leave the same console.
// (Microsoft's SetConsoleCtrlHandler and HandlerRoutine pages.)
BOOL WINAPI put_back_on_control_event(DWORD /*event*/) {
    control_event_seen.store(true);
    AcquireSRWLockExclusive(&settings_lock);
    put_back_settings();
    ReleaseSRWLockExclusive(&settings_lock);
    return FALSE;
}

// Line input, echo and processed input, so that an answer is edited on its
// line, shown as it is typed and taken at Enter, whatever whoever started
// the program left: a console in raw mode takes no answer (nothing is
// echoed and Enter gives a carriage return alone).
constexpr DWORD typed_line_modes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

// The handler is installed once the settings are noted and before they are
// changed, so that a Ctrl+C from then on finds them to put back; one that
// comes meanwhile waits for the lock until they are changed.
void set_console_for_run() {
    AcquireSRWLockExclusive(&settings_lock);
    settings_at_start.input_code_page = GetConsoleCP();
    settings_at_start.output_code_page = GetConsoleOutputCP();
    HANDLE const input = GetStdHandle(STD_INPUT_HANDLE);
    settings_at_start.input_mode_found = GetConsoleMode(input, &settings_at_start.input_mode) != 0;
    SetConsoleCtrlHandler(put_back_on_control_event, TRUE);
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    if (settings_at_start.input_mode_found) {
        SetConsoleMode(input, settings_at_start.input_mode | typed_line_modes);
    }
    ReleaseSRWLockExclusive(&settings_lock);
}

// On a pseudo console, the erase of the terminal's scroll-back
// (os_free/scroll_back_erase.hpp), written with terminal sequences taken for
// that one write and the output mode put back at once. The lock keeps a
// Ctrl+C meanwhile from ending the program before the mode is back.
void erase_terminal_scroll_back(HANDLE console) {
    scroll_back_facts facts;
    char16_t class_name[class_name_room];
    facts.window_class = look_at_console_window(GetConsoleWindow(), class_name).window_class;
    DWORD mode = 0;
    if (!scroll_back_erase_may_apply(facts) || GetConsoleMode(console, &mode) == 0) {
        return;
    }
    AcquireSRWLockExclusive(&settings_lock);
    facts.terminal_sequences_taken =
        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (scroll_back_erase_wanted(facts)) {
        constexpr std::wstring_view erase_scroll_back = L"\x1b[3J";
        DWORD written = 0;
        WriteConsoleW(console, erase_scroll_back.data(),
                      static_cast<DWORD>(erase_scroll_back.size()), &written, nullptr);
    }
    if (facts.terminal_sequences_taken) {
        SetConsoleMode(console, mode);
    }
    ReleaseSRWLockExclusive(&settings_lock);
}

// The screen cleared through the console's own interface: blanks in the
// current colours over the whole screen buffer, then the cursor to the top
// left. Every console takes this, one that takes control sequences too. The
// reverse is not true: a console may accept ENABLE_VIRTUAL_TERMINAL_PROCESSING
// and still show the sequences as text (Wine's console window does), so
// none is written but the erase of a pseudo console's scroll-back, which
// its terminal keeps apart from the screen buffer. No command processor is
// run.
void clear_console(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) {
        return;
    }
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origin{0, 0};
    DWORD cells_filled = 0;
    FillConsoleOutputCharacterW(console, L' ', cells, origin, &cells_filled);
    FillConsoleOutputAttribute(console, info.wAttributes, cells, origin, &cells_filled);
    erase_terminal_scroll_back(console);
    SetConsoleCursorPosition(console, origin);
}

}  // namespace

bool control_event_reached() {
    return control_event_seen.load();
}

void prepare_console() {
    note_standard_handles();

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

void restore_console() {
    AcquireSRWLockExclusive(&settings_lock);
    put_back_settings();
    ReleaseSRWLockExclusive(&settings_lock);
}
