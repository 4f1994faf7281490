// Windows: UTF-8 for both directions of the console, the screen cleared
// through the console's own interface (never through a command processor,
// never by control sequences), text handed to and read from a console as
// UTF-16, a console window of the program's own held open at the end, and
// the runtime's descriptors 0 and 1 everywhere else.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "console_input.hpp"
#include "descriptor_loops.hpp"
#include "platform.hpp"

namespace {

// The runtime counts the bytes of one read or write in unsigned int; blocks
// stay well below that.
constexpr std::size_t largest_descriptor_block = std::size_t{1} << 30;

std::size_t descriptor_block(std::size_t size) {
    return size < largest_descriptor_block ? size : largest_descriptor_block;
}

std::ptrdiff_t runtime_read(int descriptor, char* buffer, std::size_t capacity) {
    return _read(descriptor, buffer, static_cast<unsigned>(descriptor_block(capacity)));
}

std::ptrdiff_t runtime_write(int descriptor, const char* data, std::size_t size) {
    return _write(descriptor, data, static_cast<unsigned>(descriptor_block(size)));
}

descriptor_calls calls{runtime_read, runtime_write};

// The runtime writes and reads in text mode: a newline goes out as carriage
// return and newline, and comes in as one newline. A call is made again only
// when a signal interrupted it.
bool call_again() {
    return errno == EINTR;
}

bool write_standard_output(void* /*context*/, const char* data, std::size_t size) {
    return write_every_byte(calls, 1, data, size, call_again);
}

std::ptrdiff_t read_standard_input(void* /*context*/, char* buffer, std::size_t capacity) {
    return read_some_bytes(calls, 0, buffer, capacity, call_again);
}

// As the system's own clear command does: blanks in the current colours over
// the whole screen buffer, then the cursor to the top left. Every console
// takes this, one that takes control sequences too. The reverse is not true:
// a console may accept ENABLE_VIRTUAL_TERMINAL_PROCESSING and still show the
// sequences as text (Wine's console window does), so none is written.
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

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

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

// A console that a command processor, a terminal or any other program
// shares lists them too, so two entries tell one from more (the count
// returned is the whole number, whatever the room). Asked first, before
// anything this program starts could attach. A console whose window is not
// shown (a process made with CREATE_NO_WINDOW; the console Wine makes on a
// Unix terminal, which outlives the program) shows no one anything, and one
// that is not both standard input and standard output cannot be answered:
// neither is held.
void note_console_of_its_own() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1 || !is_console(GetStdHandle(STD_INPUT_HANDLE)) ||
        !is_console(GetStdHandle(STD_OUTPUT_HANDLE))) {
        return;
    }
    HWND const window = GetConsoleWindow();
    console_of_its_own = window != nullptr && window_shown(window);
}

}  // namespace

void prepare_console() {
    note_console_of_its_own();

    // msvcrt refuses this locale name and stays in the "C" locale; runtimes
    // that take it convert text as UTF-8. Either way the program goes on.
    std::setlocale(LC_ALL, ".UTF-8");
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);

    // A handle that is no console (a file, a pipe, none at all) has no mode:
    // then nothing is written for the clear.
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!is_console(console)) {
        return;
    }
    // The clear is a courtesy: a console that takes it only in part leaves
    // the dialogue as readable as before, so no result is examined.
    fill_console(console);
}

namespace {

// UTF-8 goes to the console as UTF-16, which every console shows whatever
// its code page and whatever the C runtime's locale.
constexpr std::size_t console_block = 4096;

// The number of bytes of the character that `lead` begins (1 for a byte
// that begins none, which the conversion shows as a replacement character).
std::size_t character_length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0 && byte < 0xF8) {
        return 4;
    }
    if (byte >= 0xE0 && byte < 0xF0) {
        return 3;
    }
    if (byte >= 0xC0 && byte < 0xE0) {
        return 2;
    }
    return 1;
}

// How many of the `size` bytes form whole characters: all but an unfinished
// character at the end.
std::size_t whole_characters(const char* utf8, std::size_t size) {
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(utf8[size - back]);
        if ((byte & 0xC0) != 0x80) {  // not a continuation byte
            return character_length(utf8[size - back]) > back ? size - back : size;
        }
    }
    return size;
}

bool show_whole_characters(HANDLE console, const char* utf8, std::size_t size) {
    wchar_t wide[console_block];
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(size), wide,
                                           static_cast<int>(console_block));
    const wchar_t* next = wide;
    DWORD left = length > 0 ? static_cast<DWORD>(length) : 0;
    while (left > 0) {
        DWORD shown = 0;
        if (WriteConsoleW(console, next, left, &shown, nullptr) == 0 || shown == 0) {
            return false;
        }
        next += shown;
        left -= shown;
    }
    return true;
}

// The start of a character that the last block ended in the middle of. The
// console is one per process, and so is this.
struct split_character {
    char bytes[4];
    std::size_t size;
};
split_character unfinished{};

bool show_on_console(void* /*context*/, const char* utf8, std::size_t size) {
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (unfinished.size > 0) {
        const std::size_t needed = character_length(unfinished.bytes[0]);
        while (unfinished.size < needed && size > 0) {
            unfinished.bytes[unfinished.size++] = *utf8++;
            --size;
        }
        if (unfinished.size < needed) {
            return true;
        }
        unfinished.size = 0;
        if (!show_whole_characters(console, unfinished.bytes, needed)) {
            return false;
        }
    }
    while (size > 0) {
        const std::size_t block = size < console_block ? size : console_block;
        const std::size_t whole = whole_characters(utf8, block);
        if (whole == 0) {  // only the start of a character is left
            std::memcpy(unfinished.bytes, utf8, block);
            unfinished.size = block;
            return true;
        }
        if (!show_whole_characters(console, utf8, whole)) {
            return false;
        }
        utf8 += whole;
        size -= whole;
    }
    return true;
}

}  // namespace

namespace {

// Typed input as the console gives it, UTF-16, never through ReadFile: a
// console whose input code page is UTF-8 may hand ReadFile a NUL byte for
// every character outside ASCII. What one ReadConsoleW returned is kept
// until it is all converted, and its UTF-8 until the reader has taken it
// all, however small the reader's blocks. The console is one per process,
// and so is this.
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

}  // namespace

block_writer standard_output_writer() {
    return is_console(GetStdHandle(STD_OUTPUT_HANDLE)) ? show_on_console : write_standard_output;
}

block_reader standard_input_reader() {
    return is_console(GetStdHandle(STD_INPUT_HANDLE)) ? read_console : read_standard_input;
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
    typed = typed_input{};
    char line[256];
    for (;;) {
        const std::ptrdiff_t got = read_console(nullptr, line, sizeof line);
        if (got <= 0 || std::memchr(line, '\n', static_cast<std::size_t>(got)) != nullptr) {
            return;
        }
    }
}

descriptor_calls& descriptor_calls_in_use() {
    return calls;
}
