// Whether the clear at start also tells a terminal to erase its scroll-back.
// No operating system is involved, so that every case can be tried on every
// platform; the Windows platform gathers the facts (console_state.cpp).
//
// The clear blanks the console's whole screen buffer through the console's
// interface. A classic console window has nothing else: what could be
// scrolled back to is that buffer. A terminal on a pseudo console (Windows
// Terminal) keeps a scroll-back of its own, which the pseudo console clears
// only when it is sent the erase of the scroll-back, "ESC [ 3 J": the
// pseudo console passes that sequence on to its terminal when a program
// writes it with ENABLE_VIRTUAL_TERMINAL_PROCESSING set (microsoft/terminal
// src/terminal/adapter/adaptDispatch.cpp, EraseInDisplay, GH#2715), and
// sends it by itself only for cmd's `cls` (src/host/getset.cpp,
// ScrollConsoleScreenBufferWImpl, GH#3126). So the sequence is written only
// where the console is a pseudo console, told by the stand-in window
// whose class is "PseudoConsoleWindow" (src/interactivity/base/
// InteractivityFactory.cpp), and only when the console takes the output
// mode: a console window that is shown draws what it is given, and Wine's
// shows such a sequence as text.
#pragma once

#include <string_view>

struct scroll_back_facts {
    std::u16string_view window_class;  // the console window's class; empty with none
    // ENABLE_VIRTUAL_TERMINAL_PROCESSING was set on standard output; asked
    // only when scroll_back_erase_may_apply says so.
    bool terminal_sequences_taken = false;
};

// Whether the output mode is worth trying: false when the answer is no
// without it.
bool scroll_back_erase_may_apply(const scroll_back_facts& console);

bool scroll_back_erase_wanted(const scroll_back_facts& console);
