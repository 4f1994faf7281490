// What the three Windows files share, and no one else: the console's state
// for the run (console_state.cpp), the window and its hold
// (console_window.cpp) and the streams (streams.cpp). Every Windows file
// includes this first: <windows.h> must come before the standard headers,
// which define NOMINMAX their own way.
#pragma once

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstddef>
#include <string_view>

// Whether `handle` is a console. A file, a pipe, NUL or no handle at all has
// no console mode.
inline bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A window class name has at most 256 characters.
constexpr int class_name_room = 257;

// Whether `window` (a console's window, or none) is shown, and its class,
// which `class_name` keeps; not shown and no class without a window
// (console_window.cpp).
struct console_window_look {
    bool shown;
    std::u16string_view window_class;
};
console_window_look look_at_console_window(HWND window, char16_t (&class_name)[class_name_room]);

// Where standard input and output are at start, which the hold needs at
// the end (console_window.cpp).
void note_standard_handles();

// Whether Ctrl+C, Ctrl+Break or the closing of the window has reached the
// program; the console control handler notes it (console_state.cpp).
bool control_event_reached();

// UTF-8 shown on the console of standard output as UTF-16; typed input read
// from the console of standard input, as UTF-8; and all of it that is still
// held forgotten (streams.cpp).
bool show_on_console(void* context, const char* utf8, std::size_t size);
std::ptrdiff_t read_console(void* context, char* buffer, std::size_t capacity);
void forget_typed_input();
