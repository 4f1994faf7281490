// Whether the program holds its console window open at the end, decided
// from what it sees at start. No operating system is involved, so that every
// case can be tried on every platform; the Windows platform gathers the
// facts (console_window.cpp).
//
// A console opened for this program alone closes, window and all, when the
// program ends: then the person who started it (a double click, a shortcut,
// `start`) needs the window held until they have read the result. The
// console is held when this program is the only process on it, standard
// input and standard output are both that console, and it has a window that
// is either shown (the classic console window) or the hidden stand-in of a
// pseudo console, class "PseudoConsoleWindow" (a terminal such as Windows
// Terminal draws the text, and shows or hides the stand-in as it likes).
// Everywhere else (a console shared with a shell, a console with no window
// or a hidden one of its own, a redirected handle, no console at all) it is
// not held.
#pragma once

#include <string_view>

struct console_facts {
    unsigned long processes = 0;     // processes on the console, this one too; 0 with none
    bool input_is_console = false;   // standard input is that console
    bool output_is_console = false;  // standard output is that console
    bool has_window = false;         // the console has a window
    // The window's facts, needed only when window_facts_needed says so.
    bool window_shown = false;
    std::u16string_view window_class;
};

// Whether the window's facts can change the decision: false when it is
// already made without them (they then need not be gathered).
bool window_facts_needed(const console_facts& console);

bool window_needs_holding(const console_facts& console);
