// The program on a pseudo-terminal, for the tests: starting it, typing at it,
// waiting with patience for what it writes, its end, and a model of the
// screen. Every wait gives up with a message after a few seconds (more under
// an emulator), never hangs.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How long a wait lasts before the test gives up: 5 s, times the build's
// time scale (tests/CMakeLists.txt).
constexpr std::chrono::milliseconds patience{MATRIX_SUM_PATIENCE_MS};

constexpr char end_of_input_key = '\x04';  // Ctrl-D, the terminal's VEOF
constexpr char interrupt_key = '\x03';     // Ctrl-C, the terminal's VINTR

// Where the program's standard output goes; standard input is always the
// terminal.
enum class output_target { terminal, pipe, file };

struct program_run {
    output_target target = output_target::terminal;
    pid_t pid = -1;
    int terminal = -1;      // our side of the pseudo-terminal
    int output_pipe = -1;   // read end, when standard output is a pipe
    std::string file_name;  // when standard output is a file
    // The program's ends, open only while it is being started.
    int program_terminal = -1;
    int program_output = -1;
    termios settings_before{};
    std::string from_terminal;         // everything the terminal has shown
    std::string from_pipe;             // everything written into the pipe
    std::size_t terminal_checked = 0;  // how much of from_terminal is already checked
    std::size_t pipe_checked = 0;
    bool terminal_closed = false;
    bool pipe_closed = false;
    bool exited = false;
    int wait_status = 0;
};

// Starts the program on a new pseudo-terminal of 100 columns by 40 rows, as a
// shell would: in its own session with the terminal as its controlling
// terminal, and with the default handling of the interrupt signal. A program
// built for another machine is started under its emulator.
testing::AssertionResult start_program(program_run& run, output_target target);

// Waits until `expected` is what came after the part already checked, then
// takes it as checked.
testing::AssertionResult await_terminal(program_run& run, std::string_view expected);
testing::AssertionResult await_pipe(program_run& run, std::string_view expected);

// Types `keys` on the terminal at once.
testing::AssertionResult type_keys(program_run& run, std::string_view keys);
testing::AssertionResult type_key(program_run& run, char key);

// One answer as typed, and the text the program writes right after it.
struct exchange {
    std::string answer;
    std::string reply;
};

// Types each answer only once the program has written everything before it,
// and then waits for exactly its reply. On the terminal the reply follows the
// echo of the answer; into a pipe it comes alone.
testing::AssertionResult answer_each_prompt(program_run& run,
                                            const std::vector<exchange>& exchanges);

// Nothing more arrives for `quiet`, and the program is still there waiting.
testing::AssertionResult stays_waiting(program_run& run, std::chrono::milliseconds quiet);

// Waits for the program to end, reading what it still writes.
testing::AssertionResult await_exit(program_run& run);

// How the program ended, once await_exit has seen it end.
testing::AssertionResult exited_with(const program_run& run, int status);
testing::AssertionResult ended_by_signal(const program_run& run, int signal_number);

// Nothing arrived beyond what has been checked.
testing::AssertionResult nothing_more_on_terminal(const program_run& run);
testing::AssertionResult nothing_more_in_pipe(const program_run& run);

// The terminal's settings are those it had before the program started.
testing::AssertionResult settings_unchanged(const program_run& run);

// Everything in the file named `name`.
std::string file_text(const std::string& name);

// Ends the program if it is still running, and closes and removes everything
// the run opened or created.
void finish_run(program_run& run);

// What the terminal's output processing makes of the program's text: every
// newline goes out as carriage return and newline.
std::string on_terminal(std::string_view text);

// Control bytes spelled out, so that failure messages can be read.
std::string visible(std::string_view bytes);

// What a person sees: the terminal's bytes applied to lines of text. Carriage
// return goes to the start of the line, newline to the next line, the clear
// sequence empties the screen; other bytes are written where the cursor is.
struct screen {
    std::vector<std::string> lines{std::string{}};
    std::size_t row = 0;
    std::size_t column = 0;  // in bytes
};

testing::AssertionResult show(screen& shown, std::string_view bytes);

// A test with one run of the program, finished by the tear-down whatever the
// test left: the program ended, descriptors closed, files removed.
class program_on_terminal : public testing::Test {
protected:
    void TearDown() override { finish_run(run); }

    program_run run;
};
