// Console preparation, the program's only platform code.
//
// After prepare_console, UTF-8 text written to standard output shows as the
// right letters, typed input arrives as UTF-8, and, when standard output is
// a terminal, its screen is empty with the cursor at the top left. When
// standard output is a file or a pipe not one byte is written, and nothing
// about the terminal's modes is left changed. No command processor is run.
// Every step may fail; none stops the program.
#pragma once

#include <cstddef>

void prepare_console();

// Shows `size` bytes of UTF-8 text on the console; a character split between
// two calls is completed by the second. False when the console refuses it.
using console_writer = bool (*)(void* context, const char* utf8, std::size_t size);

// Where standard output is a console that must be handed text rather than
// bytes (a Windows console, on which the C runtime would take UTF-8 for its
// own code page), the writer that shows text there; null where the bytes go
// to the descriptor as they are.
console_writer standard_output_console();
