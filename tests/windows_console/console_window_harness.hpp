// The harness of the console window checks (console_window_cases.cpp, and
// console_ends_check.cpp for its reading and typing): the program started
// on this console or on a console of its own, answers typed at it as key
// events, waits for what its window shows (each with a limit), the window
// read back row by row, and the report of what was found.
#pragma once

#include "console_text.hpp"  // first: it defines what windows.h is read with

#include <cstddef>
#include <string>
#include <vector>

// Wide enough for the longest row of the sample session, tall enough that
// the window never scrolls during a run.
constexpr COORD window_size{120, 300};

// `line` without the blanks at its end.
std::wstring without_trailing_blanks(std::wstring line);

// The lines of `text`, each without its trailing blanks (the window shows
// none: a row is blank after its last character).
std::vector<std::wstring> lines_of(const std::wstring& text);
std::vector<std::wstring> without_trailing_empty_lines(std::vector<std::wstring> lines);
std::wstring first_line(const std::wstring& text);

// What one case found wrong, one finding a line, and the window's rows.
struct case_report {
    std::wstring name;
    std::vector<std::wstring> findings;
    std::vector<std::wstring> rows;
};

// Where `rows` holds `wanted` as consecutive rows, or rows.size().
std::size_t find_rows(const std::vector<std::wstring>& rows,
                      const std::vector<std::wstring>& wanted);
bool shows_row(const std::vector<std::wstring>& rows, const std::wstring& row);

// The first row where the window differs from `expected`, as a finding.
void compare_rows(const std::vector<std::wstring>& expected, case_report& report);

// --- Starting the program ----------------------------------------------

struct started_program {
    HANDLE process;  // nullptr when it could not be started
    HANDLE input;    // its console's input and screen, for typing and reading
    HANDLE output;
    std::wstring failure;
};

void close_program(started_program& program);

// The program on this console, shared with this test program: its standard
// input is `input` (the console's when null), its output the console.
started_program start_on_this_console(const std::wstring& program, HANDLE input);

// The program on a console of its own, as Explorer starts it. This program
// then leaves its own console for the program's, to type and to read there:
// but only once the program has written, which it does after it has looked
// whether its console is its own. Until then the program's window is only
// watched from outside: its caret, which the console moves as the program
// writes. (Wine's console answers a handle of another console as if it were
// the caller's own, so handles taken from the program cannot stand in for
// attaching.) This is one of the last two cases: this console is left for
// good.
started_program start_on_its_own_console(const std::wstring& program);

// The launcher's part of the next (this program run as `--launch PROGRAM`):
// the program started on this console, and this process gone once the
// program has written, which it does after it has looked at its console at
// start. Its status is the program's process id, 0 when it could not start
// it or the program wrote nothing in time.
int launch_and_leave(const std::wstring& program);

// This program as that launcher, on a console of its own, and the program
// it started there once the launcher has left, as a launcher from a menu
// leaves it: the program saw two processes on its console at start and is
// alone by the end. Then this program leaves its own console for the
// program's, as above.
started_program start_on_a_launchers_console(const std::wstring& program);

// --- Typing and waiting ------------------------------------------------

// `text` as key presses on the console's input, each a key down and a key
// up: a carriage return as Enter, U+001A as Ctrl+Z, U+0003 as Ctrl+C,
// everything else as the character it gives (each half of a pair as one key
// event, as Windows delivers a character outside the BMP).
bool type_keys(HANDLE input, const std::wstring& text);

// Every row of the console's screen buffer as its characters, trailing
// blanks dropped, and the rows after the last one that shows something.
bool read_window(HANDLE console, std::vector<std::wstring>& rows, std::wstring& failure);

// The text left of the cursor on the cursor's row, and where the cursor is.
bool text_before_cursor(HANDLE output, std::wstring& text, COORD& cursor);

// Waits until the cursor stands right after `prompt` somewhere else than
// `after` (where the last answer was typed: the same prompt may come twice
// running), and reports where; or reports why not: the program ended, the
// limit passed, the window could not be read.
bool wait_for_prompt(const started_program& program, const std::wstring& prompt, COORD& after,
                     std::wstring& failure);

// Waits for the process's end, within the limit, and for its status; it is
// stopped when it does not end.
bool wait_for_end(HANDLE process, DWORD& status, std::wstring& failure);

// The last answer's digits typed; then this program detached from the
// program's console, Enter given through its window (a key message, which
// the window turns into a key event), and the console attached again once
// the window's caret stands where `closing_row` ends, written after the
// program has decided whether to hold its window: so that the program finds
// no other process on its console when it looks, after the sum. False, with
// a finding, where that could not be done.
bool finish_from_outside(started_program& started, const typed_answer& last,
                         const std::wstring& closing_row, case_report& report);

// Waits until some row of the window is `row`, or the program ends, or the
// limit passes; true when the row is shown.
bool wait_for_row(const started_program& program, const std::wstring& row);

// The program's end within the limit and its status `wanted`, or a finding
// (a program that does not end is stopped).
void expect_status(const started_program& program, DWORD wanted, case_report& report);
// The window's rows into the report, or a finding.
void read_rows(HANDLE output, case_report& report);

// Types each answer once its prompt is on the window, the first somewhere
// else than `after`, which is left where the last was typed; false, with
// the failure, when a prompt did not come.
bool type_answers(const started_program& program, const std::vector<typed_answer>& answers,
                  COORD& after, std::wstring& failure);
// The same, the first prompt anywhere, the failure as a finding.
bool type_answers(const started_program& program, const std::vector<typed_answer>& answers,
                  case_report& report);

// What each case found, and the rows of each window that was not as it
// should be, into `path` (UTF-8), ending with "passed" or "failed"; false
// when it cannot be written.
bool write_report(const wchar_t* path, const std::vector<case_report>& reports);
