// Whether the program holds its console window open at the end, decided
// once everything else is shown, from what the program sees then and where
// its standard handles were at start. No operating system is involved, so
// that every case can be tried on every platform; the Windows platform
// gathers the facts (console_window.cpp).
//
// A console closes, window and all, when the last process on it ends: then
// the person who started the program (a double click, a shortcut, `start`,
// a launcher that has left since) needs the window held until they have
// read the result. The console is held when this program is by then the
// only process on it, standard input and standard output are both that
// console, and it has a window that is either shown (the classic console
// window) or the hidden stand-in of a pseudo console, class
// "PseudoConsoleWindow" (a terminal such as Windows Terminal draws the
// text, and shows or hides the stand-in as it likes). Everywhere else (a
// console shared with a shell or a parent that waits, a console with no
// window or a hidden one of its own, a redirected handle, no console at
// all) it is not held.
#pragma once

#include <string_view>

// The class of the window that a pseudo console gives GetConsoleWindow:
// created hidden, and shown, if ever, by the terminal after the program has
// started (microsoft/terminal src/interactivity/base/InteractivityFactory.cpp).
constexpr std::u16string_view pseudo_console_window_class = u"PseudoConsoleWindow";

struct console_facts {
    unsigned long processes = 0;     // processes on the console now, this one too; 0 with none
    bool input_is_console = false;   // standard input was that console at start
    bool output_is_console = false;  // standard output was that console at start
    bool has_window = false;         // the console has a window
    // The window's facts, needed only when window_facts_needed says so.
    bool window_shown = false;
    std::u16string_view window_class;
};

// Whether the window's facts can change the decision: false when it is
// already made without them (they then need not be gathered).
bool window_facts_needed(const console_facts& console);

bool window_needs_holding(const console_facts& console);
