// Everything the program asks of the operating system: preparing the console
// and moving blocks through standard input and standard output.
//
// After prepare_console, UTF-8 text written to standard output shows as the
// right letters and typed input arrives as UTF-8; when standard output is a
// terminal or a console, its screen is empty with the cursor at the top left.
// A POSIX terminal is cleared by its control sequences; a Windows console
// through the console's own interface only (blanks in the current attributes
// over the whole screen buffer, then the cursor to the top left), never by
// control sequences, which a console may accept and still show as text.
// When standard output is a file or a pipe not one byte is written. Nothing
// about a POSIX terminal's modes is left changed; on Windows the console's
// input and output code pages are set to 65001 (UTF-8) and stay so after the
// run, for every program that shares the console. No command processor is
// run. Every step may fail; none stops the program.
//
// On Windows, typed input is read from the console as UTF-16 (ReadConsoleW),
// never as bytes in the console's code page: a console may hand those back
// as NUL bytes for every character outside ASCII. It arrives as UTF-8 with
// the runtime's text mode kept: a carriage return and line feed as one line
// feed, and a line that begins with Ctrl+Z as the end of input. Files, pipes
// and NUL are read through the runtime's descriptor, byte for byte as ever.
//
// The writer and the reader retry calls that a signal interrupted; a read
// error counts as the end of input, and so does a read that returns no bytes.
// On POSIX, a standard descriptor that someone else made non-blocking is
// waited for (poll) until it can take the call, never taken for the end of
// input or a failed write; Windows descriptors take no O_NONBLOCK.
#pragma once

#include <cstddef>
#include <string_view>

#include "block_io.hpp"

// Also looks, before anything else can attach to the console, whether the
// console was opened for this program alone (a double click, a shortcut,
// `start`): Windows closes such a console, window and all, when the program
// ends.
void prepare_console();

// Called last, after everything else is written: where prepare_console found
// a console window of the program's own, with standard input and standard
// output on it, shows `closing_text` (UTF-8, shown as all other text is)
// there and waits until a line is typed or the input ends, so that the
// window stays until the person has read it. Answers typed ahead are dropped
// first, so that only a key pressed after the text closes the window.
// Everywhere else (a console shared with a command processor or a terminal,
// files, pipes, every POSIX system) it writes nothing and returns at once.
void hold_console_window(std::string_view closing_text);

// The writer for standard output: it hands the text to the console where a
// console must be given text rather than bytes (a Windows console, which
// would take UTF-8 bytes for its own code page), and writes the bytes to the
// descriptor everywhere else. Both ignore their context.
block_writer standard_output_writer();

// The reader for standard input. It ignores its context.
block_reader standard_input_reader();

// The calls to the operating system that the reader and the writer are made
// of, with the meaning of POSIX read and write (-1 and errno on a failure).
// Tests replace them to interrupt a call or cut a write short; the program
// never changes them.
struct descriptor_calls {
    std::ptrdiff_t (*read)(int descriptor, char* buffer, std::size_t capacity);
    std::ptrdiff_t (*write)(int descriptor, const char* data, std::size_t size);
};
descriptor_calls& descriptor_calls_in_use();
