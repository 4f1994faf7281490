// Everything the program asks of the operating system: preparing the console
// and moving blocks through standard input and standard output.
//
// After prepare_console, UTF-8 text written to standard output shows as the
// right letters, and typed input arrives as UTF-8, a line at a time, shown
// as it is typed; when standard output is a terminal or a console, its
// screen is empty with the cursor at the top left. The clear runs no command
// processor and writes no control sequence where a console could show it as
// text; when standard output is a file or a pipe not one byte is written for
// it. Nothing about a POSIX terminal's modes is changed. What a Windows
// console's settings need for the run (its code pages, its input mode) is
// set, and restore_console puts back what was found. Every step may fail;
// none stops the program.
//
// Typed input on a Windows console keeps the C runtime's text mode: a
// carriage return and line feed arrive as one line feed, and a line that
// begins with Ctrl+Z ends the input. Files, pipes and NUL are read byte for
// byte, as ever.
//
// The writer and the reader retry calls that a signal interrupted. The
// reader returns 0 at the end of input and -1 on a read error (text_io takes
// both for the end of input). On POSIX, a standard descriptor that someone
// else made non-blocking is waited for (poll) until it can take the call,
// never taken for the end of input or a failed write.
#pragma once

#include <cstddef>
#include <string_view>

#include "block_io.hpp"

// Also notes where standard input and output are, for the hold at the end.
void prepare_console();

// Called last, after everything else is written: where the program is by
// then alone on a console with a window that a person sees (a double click,
// a shortcut, `start`, a launcher that has left; Windows closes such a
// console, window and all, when the program ends), and standard input and
// standard output were that console from the start, shows `closing_text`
// (UTF-8, shown as all other text is) there and waits until a line is typed
// or the input ends, so that the window stays until the person has read it.
// Answers typed ahead are dropped first, so that only a key pressed after
// the text closes the window. Everywhere else (a console shared with a
// command processor, a terminal or a parent that waits, files, pipes, every
// POSIX system) it writes nothing and returns at once.
void hold_console_window(std::string_view closing_text);

// Called at the very end, after hold_console_window: puts back the
// console's settings that prepare_console changed (on Windows the input and
// output code pages and the input mode), so that what runs on the console
// next finds it as this program did. On Windows, Ctrl+C, Ctrl+Break and
// the closing of the window put them back too, before the system ends the
// program as ever, with nothing more written. The clear is not undone.
void restore_console();

// The writer for standard output: it hands the text to the console as text
// where a console needs it so (Windows), and writes the bytes to the
// descriptor everywhere else. Both ignore their context.
block_writer standard_output_writer();

// The reader for standard input. It ignores its context.
block_reader standard_input_reader();
