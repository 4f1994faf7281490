// What the Windows files of the platform share with one another, and no one
// else: each file does one job, and these are the calls between them.
// Every Windows file includes this first: <windows.h> must come before the
// standard headers, which define NOMINMAX their own way.
#pragma once

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstddef>

// Whether `handle` is a console. A file, a pipe, NUL or no handle at all has
// no console mode.
inline bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The runtime's descriptors 1 and 0, for everything that is not a console
// (platform_windows_descriptors.cpp).
bool write_descriptor_output(void* context, const char* data, std::size_t size);
std::ptrdiff_t read_descriptor_input(void* context, char* buffer, std::size_t capacity);

// The code pages UTF-8 and typed input taken a line at a time for the run
// (platform_windows_settings.cpp, which also defines restore_console).
void set_console_for_run();

// The screen buffer of `console` blank, the cursor at the top left
// (platform_windows_clear.cpp).
void clear_console(HANDLE console);

// Whether the console was opened for this program alone; looked at once, at
// start, before anything else (platform_windows_window.cpp).
void note_console_of_its_own();

// UTF-8 shown on the console of standard output as UTF-16
// (platform_windows_output.cpp).
bool show_on_console(void* context, const char* utf8, std::size_t size);

// Typed input read from the console of standard input, as UTF-8; and all of
// it that is still held forgotten (platform_windows_input.cpp).
std::ptrdiff_t read_console(void* context, char* buffer, std::size_t capacity);
void forget_typed_input();
