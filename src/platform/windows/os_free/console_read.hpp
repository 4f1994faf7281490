// What one read of typed input from a Windows console means: the units it
// gave, or a read that Ctrl+C or Ctrl+Break cut short and that is made
// again, or the end of the input, or a failure. No operating system is
// involved, so that every case can be tried on every platform; the Windows
// platform gathers the facts (streams.cpp).
//
// A line read (ReadConsoleW with line input) that Ctrl+C or Ctrl+Break
// interrupts returns success with nothing read. That is no end of the
// input: the system is ending the program meanwhile, on a thread of its own
// (or, where Ctrl+C is ignored, the person goes on typing), and taking it
// for the end would race that thread to write the input-ended message. So
// an empty read is read again while anything tells of an interruption; one
// that nothing explains is read again once, and a second in a row ends the
// input, so that a console that only ever answers with nothing cannot keep
// the program reading for ever.
#pragma once

struct console_read_facts {
    bool succeeded = false;      // the read returned success
    unsigned long units = 0;     // UTF-16 units it gave
    bool aborted = false;        // the system reported the read as aborted
    bool control_event = false;  // a Ctrl+C, Ctrl+Break or close has reached the program
    // The read before this one gave nothing, and nothing explained it.
    bool unexplained_empty_before = false;
};

enum class console_read_meaning {
    units,        // the units are typed input
    read_again,   // interrupted: nothing was typed, the console is read again
    input_ended,  // the end of the input
    failed,       // a read error, which also ends the input
};

console_read_meaning console_read_meaning_of(const console_read_facts& read);

// Whether this read is one that nothing explains, to be told to the next.
bool console_read_unexplained_empty(const console_read_facts& read);
