// The program at a terminal, as a person uses it: it runs on a
// pseudo-terminal, and every answer is typed only after its prompt has been
// read back from the terminal. A prompt left in the program's buffer while it
// waits for the answer makes these tests give up with a message after a few
// seconds, never hang.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.hpp"

namespace {

using namespace dialogue_text;

constexpr std::chrono::milliseconds patience{5000};

constexpr std::string_view clear_screen = "\x1b[H\x1b[2J\x1b[3J";

constexpr char end_of_input_key = '\x04';  // Ctrl-D, the terminal's VEOF
constexpr char interrupt_key = '\x03';     // Ctrl-C, the terminal's VINTR

// What the terminal's output processing makes of the program's text: every
// newline goes out as carriage return and newline.
std::string on_terminal(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\n') {
            shown += '\r';
        }
        shown += c;
    }
    return shown;
}

// Control bytes spelled out, so that failure messages can be read.
std::string visible(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\x1b') {
            shown += "\\e";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            (void)std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(c));
            shown += code;
        } else {
            shown += c;
        }
    }
    return '"' + shown + '"';
}

// Where the program's standard output goes; standard input is always the
// terminal.
enum class output_target { terminal, pipe, file };

struct program_run {
    pid_t pid = -1;
    int terminal = -1;      // our side of the pseudo-terminal
    int output_pipe = -1;   // read end, when standard output is a pipe
    std::string file_name;  // when standard output is a file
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
// terminal, and with the default handling of the interrupt signal.
testing::AssertionResult start_program(program_run& run, output_target target) {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 100;
    int terminal_side = -1;
    if (openpty(&run.terminal, &terminal_side, nullptr, nullptr, &size) != 0) {
        return testing::AssertionFailure() << "openpty: " << std::strerror(errno);
    }
    if (tcgetattr(terminal_side, &run.settings_before) != 0) {
        return testing::AssertionFailure() << "tcgetattr: " << std::strerror(errno);
    }
    int pipe_ends[2] = {-1, -1};
    int output_file = -1;
    if (target == output_target::pipe && pipe(pipe_ends) != 0) {
        return testing::AssertionFailure() << "pipe: " << std::strerror(errno);
    }
    if (target == output_target::file) {
        char name[] = "/tmp/matrix_sum_pty_XXXXXX";
        output_file = mkstemp(name);
        if (output_file < 0) {
            return testing::AssertionFailure() << "mkstemp: " << std::strerror(errno);
        }
        run.file_name = name;
    }

    run.pid = fork();
    if (run.pid < 0) {
        return testing::AssertionFailure() << "fork: " << std::strerror(errno);
    }
    if (run.pid == 0) {
        close(run.terminal);
        if (login_tty(terminal_side) != 0) {
            _exit(126);
        }
        if (pipe_ends[1] >= 0) {
            dup2(pipe_ends[1], STDOUT_FILENO);
            close(pipe_ends[0]);
            close(pipe_ends[1]);
        }
        if (output_file >= 0) {
            dup2(output_file, STDOUT_FILENO);
            close(output_file);
        }
        (void)signal(SIGINT, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl(MATRIX_SUM_PROGRAM, MATRIX_SUM_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(terminal_side);
    if (pipe_ends[1] >= 0) {
        close(pipe_ends[1]);
        run.output_pipe = pipe_ends[0];
    }
    if (output_file >= 0) {
        close(output_file);
    }
    return testing::AssertionSuccess();
}

// Reads whatever the terminal and the pipe have to give within `limit`;
// returns at the first bytes read or when both have closed.
void gather(program_run& run, std::chrono::milliseconds limit) {
    pollfd watched[2];
    nfds_t count = 0;
    if (!run.terminal_closed) {
        watched[count++] = pollfd{run.terminal, POLLIN, 0};
    }
    if (run.output_pipe >= 0 && !run.pipe_closed) {
        watched[count++] = pollfd{run.output_pipe, POLLIN, 0};
    }
    if (count == 0) {
        return;
    }
    if (poll(watched, count, static_cast<int>(limit.count())) <= 0) {
        return;
    }
    for (nfds_t i = 0; i < count; ++i) {
        if (watched[i].revents == 0) {
            continue;
        }
        char block[4096];
        const ssize_t got = read(watched[i].fd, block, sizeof block);
        const bool is_terminal = watched[i].fd == run.terminal;
        if (got > 0) {
            (is_terminal ? run.from_terminal : run.from_pipe)
                .append(block, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // The terminal reports EIO once the program and its descendants
            // have all closed it; the pipe reports its end.
            (is_terminal ? run.terminal_closed : run.pipe_closed) = true;
        }
    }
}

// Waits until `expected` is what came after the part already checked, then
// takes it as checked. Gives up after a few seconds.
testing::AssertionResult await_exactly(program_run& run, bool from_pipe,
                                       std::string_view expected) {
    const std::string& received = from_pipe ? run.from_pipe : run.from_terminal;
    std::size_t& checked = from_pipe ? run.pipe_checked : run.terminal_checked;
    const bool& closed = from_pipe ? run.pipe_closed : run.terminal_closed;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (received.size() - checked < expected.size() && !closed &&
           std::chrono::steady_clock::now() < deadline) {
        gather(run, std::chrono::milliseconds{50});
    }
    const std::string_view fresh = std::string_view{received}.substr(checked);
    if (fresh.substr(0, expected.size()) != expected) {
        return testing::AssertionFailure()
               << (from_pipe ? "the pipe" : "the terminal") << " did not show " << visible(expected)
               << " within " << patience.count() << " ms" << (closed ? " (it was closed)" : "")
               << "; it showed " << visible(fresh);
    }
    checked += expected.size();
    return testing::AssertionSuccess();
}

// Types `keys` on the terminal; the prompt must have been seen beforehand.
testing::AssertionResult type_keys(program_run& run, std::string_view keys) {
    if (write(run.terminal, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        return testing::AssertionFailure()
               << "typing " << visible(keys) << " failed: " << std::strerror(errno);
    }
    return testing::AssertionSuccess();
}

bool poll_exit(program_run& run) {
    if (!run.exited && waitpid(run.pid, &run.wait_status, WNOHANG) == run.pid) {
        run.exited = true;
    }
    return run.exited;
}

// Nothing more arrives for a while, and the program is still there waiting.
testing::AssertionResult stays_waiting(program_run& run, std::chrono::milliseconds quiet) {
    const std::size_t terminal_before = run.from_terminal.size();
    const std::size_t pipe_before = run.from_pipe.size();
    const auto deadline = std::chrono::steady_clock::now() + quiet;
    while (std::chrono::steady_clock::now() < deadline && !poll_exit(run)) {
        gather(run, std::chrono::milliseconds{20});
    }
    if (poll_exit(run)) {
        return testing::AssertionFailure() << "the program ended instead of waiting for an answer";
    }
    if (run.from_terminal.size() != terminal_before || run.from_pipe.size() != pipe_before) {
        return testing::AssertionFailure()
               << "more came while the program should have been waiting: terminal "
               << visible(std::string_view{run.from_terminal}.substr(terminal_before)) << ", pipe "
               << visible(std::string_view{run.from_pipe}.substr(pipe_before));
    }
    return testing::AssertionSuccess();
}

// Waits for the program to end, reading what it still writes; gives up after
// a few seconds.
testing::AssertionResult await_exit(program_run& run) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!poll_exit(run) && std::chrono::steady_clock::now() < deadline) {
        gather(run, std::chrono::milliseconds{20});
    }
    if (!run.exited) {
        return testing::AssertionFailure()
               << "the program had not ended " << patience.count()
               << " ms after its last input; the terminal showed "
               << visible(std::string_view{run.from_terminal}.substr(run.terminal_checked));
    }
    // Whatever is still unread in the terminal or the pipe.
    while (!run.terminal_closed || (run.output_pipe >= 0 && !run.pipe_closed)) {
        const std::size_t before = run.from_terminal.size() + run.from_pipe.size();
        gather(run, std::chrono::milliseconds{200});
        if (run.from_terminal.size() + run.from_pipe.size() == before) {
            break;
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult exited_with(const program_run& run, int status) {
    if (!WIFEXITED(run.wait_status)) {
        return testing::AssertionFailure()
               << "the program did not exit normally (wait status " << run.wait_status << ")";
    }
    if (WEXITSTATUS(run.wait_status) != status) {
        return testing::AssertionFailure()
               << "exit status " << WEXITSTATUS(run.wait_status) << ", expected " << status;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult settings_unchanged(const program_run& run) {
    termios after{};
    if (tcgetattr(run.terminal, &after) != 0) {
        return testing::AssertionFailure() << "tcgetattr: " << std::strerror(errno);
    }
    const termios& before = run.settings_before;
    if (after.c_iflag != before.c_iflag || after.c_oflag != before.c_oflag ||
        after.c_cflag != before.c_cflag || after.c_lflag != before.c_lflag ||
        std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc) != 0 ||
        cfgetispeed(&after) != cfgetispeed(&before) ||
        cfgetospeed(&after) != cfgetospeed(&before)) {
        return testing::AssertionFailure()
               << std::hex << "terminal settings changed: iflag " << before.c_iflag << " -> "
               << after.c_iflag << ", oflag " << before.c_oflag << " -> " << after.c_oflag
               << ", cflag " << before.c_cflag << " -> " << after.c_cflag << ", lflag "
               << before.c_lflag << " -> " << after.c_lflag;
    }
    return testing::AssertionSuccess();
}

// Ends the program if a failed check left it running and gives everything back.
void finish(program_run& run) {
    if (run.pid > 0 && !poll_exit(run)) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &run.wait_status, 0);
        run.exited = true;
    }
    if (run.terminal >= 0) {
        close(run.terminal);
    }
    if (run.output_pipe >= 0) {
        close(run.output_pipe);
    }
    if (!run.file_name.empty()) {
        (void)std::remove(run.file_name.c_str());
    }
}

// A session: each answer as typed, and the text the program writes next.
using session_steps = std::vector<std::pair<std::string, std::string>>;

// A 2x2 run with answers that are not numbers, the order asked again, and
// text after a number. A takes 5 5 / -3 7; B, asked column by column, takes
// 7 2 / 4 9, its first cell keeping the last number entered.
const session_steps& untidy_session() {
    static const session_steps session = {
        {"1\n", size_asked_again},
        {"abc\n", size_asked_again},
        {"2\n", heading_a + cell_prompt(0, 0)},
        {"5\n", cell_prompt(0, 1)},
        {"x\n", cell_prompt(1, 0)},
        {"  -3\n", cell_prompt(1, 1)},
        {"7\n", heading_b + cell_prompt(0, 0)},
        {"abc\n", cell_prompt(1, 0)},
        {"2\n", cell_prompt(0, 1)},
        {"+4 and more\n", cell_prompt(1, 1)},
        {"9\n", display(" 5  5 \n -3  7 \n", " 7  2 \n 4  9 \n", " 12  7 \n 1  16 \n")},
    };
    return session;
}

// The same answers the straightforward way: 1 2 / 3 4 and 5 6 / 7 8.
const session_steps& tidy_session() {
    static const session_steps session = {
        {"2\n", heading_a + cell_prompt(0, 0)},
        {"1\n", cell_prompt(0, 1)},
        {"2\n", cell_prompt(1, 0)},
        {"3\n", cell_prompt(1, 1)},
        {"4\n", heading_b + cell_prompt(0, 0)},
        {"5\n", cell_prompt(1, 0)},
        {"6\n", cell_prompt(0, 1)},
        {"7\n", cell_prompt(1, 1)},
        {"8\n", display(" 1  2 \n 3  4 \n", " 5  6 \n 7  8 \n", " 6  8 \n 10  12 \n")},
    };
    return session;
}

// Each answer is typed only once the terminal shows the prompt for it; the
// terminal echoes the answer, and then shows exactly the next prompt.
void type_session(program_run& run, const session_steps& session) {
    ASSERT_TRUE(await_exactly(
        run, false, std::string{clear_screen} + on_terminal(banner) + on_terminal(size_question)));
    for (const auto& [answer, reply] : session) {
        ASSERT_TRUE(type_keys(run, answer)) << "before " << visible(reply);
        ASSERT_TRUE(await_exactly(run, false, on_terminal(answer) + on_terminal(reply)))
            << "after the answer " << visible(answer);
    }
    ASSERT_TRUE(await_exit(run));
    EXPECT_TRUE(exited_with(run, 0));
    EXPECT_EQ(visible(std::string_view{run.from_terminal}.substr(run.terminal_checked)), "\"\"")
        << "the terminal showed more after the display";
    EXPECT_TRUE(settings_unchanged(run));
}

// What a person sees: the terminal's bytes applied to lines of text. Carriage
// return goes to the start of the line, newline to the next line, the clear
// sequence empties the screen; other bytes are written where the cursor is.
struct screen {
    std::vector<std::string> lines{std::string{}};
    std::size_t row = 0;
    std::size_t column = 0;  // in bytes
};

testing::AssertionResult show(screen& shown, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            shown.column = 0;
        } else if (c == '\n') {
            ++shown.row;
            if (shown.row == shown.lines.size()) {
                shown.lines.emplace_back();
            }
        } else if (c == '\x1b') {
            const std::size_t end = bytes.find_first_of("HJ", i);
            const std::string_view sequence = bytes.substr(i, end + 1 - i);
            if (sequence == "\x1b[H") {
                shown.row = 0;
                shown.column = 0;
            } else if (sequence == "\x1b[2J") {
                for (auto& line : shown.lines) {
                    line.clear();
                }
            } else if (sequence != "\x1b[3J") {  // the scroll-back is not modelled
                return testing::AssertionFailure()
                       << "unexpected control sequence " << visible(bytes.substr(i, 8));
            }
            i = end;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            return testing::AssertionFailure()
                   << "unexpected control byte " << visible(std::string_view{&bytes[i], 1});
        } else {
            std::string& line = shown.lines[shown.row];
            if (line.size() <= shown.column) {
                line.resize(shown.column, ' ');
                line += c;
            } else {
                line[shown.column] = c;
            }
            ++shown.column;
        }
    }
    return testing::AssertionSuccess();
}

// One of the program's texts as it shows on one line of the screen: without
// the newlines before and after it.
std::string line_of(std::string_view text) {
    std::string line;
    for (const char c : text) {
        if (c != '\n') {
            line += c;
        }
    }
    return line;
}

TEST(AtATerminal, TheScreenIsClearedThenTheBannerAndTheWholeSizeQuestionAreShown) {
    program_run run;
    [&] {
        ASSERT_TRUE(start_program(run, output_target::terminal));
        ASSERT_TRUE(await_exactly(
            run, false,
            std::string{clear_screen} + on_terminal(banner) + on_terminal(size_question)));
        EXPECT_TRUE(stays_waiting(run, std::chrono::milliseconds{300}));
    }();
    finish(run);
}

TEST(AtATerminal, EveryPromptIsShownBeforeItsAnswerIsTyped) {
    program_run run;
    [&] {
        ASSERT_TRUE(start_program(run, output_target::terminal));
        type_session(run, untidy_session());
    }();
    finish(run);
}

TEST(AtATerminal, TheScreenShowsEmptyLinesAroundTheHeadingsAndTwoAfterTheLastRow) {
    program_run run;
    [&] {
        ASSERT_TRUE(start_program(run, output_target::terminal));
        type_session(run, tidy_session());
        if (testing::Test::HasFatalFailure()) {
            return;
        }
        screen shown;
        ASSERT_TRUE(show(shown, run.from_terminal));
        // The echoed newline ends each answered line, and the program's next
        // text begins with a newline of its own: an empty line follows every
        // answer.
        const std::vector<std::string> expected = {
            line_of(banner),
            "",
            line_of(size_question) + "2",
            "",
            line_of(heading_a),
            line_of(cell_prompt(0, 0)) + "1",
            "",
            line_of(cell_prompt(0, 1)) + "2",
            "",
            line_of(cell_prompt(1, 0)) + "3",
            "",
            line_of(cell_prompt(1, 1)) + "4",
            "",
            line_of(heading_b),
            line_of(cell_prompt(0, 0)) + "5",
            "",
            line_of(cell_prompt(1, 0)) + "6",
            "",
            line_of(cell_prompt(0, 1)) + "7",
            "",
            line_of(cell_prompt(1, 1)) + "8",
            "",
            line_of(title_a),
            " 1  2 ",
            " 3  4 ",
            "",
            line_of(title_b),
            " 5  6 ",
            " 7  8 ",
            "",
            line_of(title_sum),
            " 6  8 ",
            " 10  12 ",
            "",
            "",
            "",  // where the cursor is left
        };
        EXPECT_EQ(shown.lines, expected);
        EXPECT_EQ(shown.row, expected.size() - 1);
        EXPECT_EQ(shown.column, 0U);
    }();
    finish(run);
}

// Where the person types the end of input: the answers typed before it, and
// what the terminal shows after each.
struct end_of_input_case {
    const char* name;
    session_steps answers;
};

// Test names show the case by its name.
void PrintTo(const end_of_input_case& tested, std::ostream* os) {
    *os << tested.name;
}

class EndOfInputAtAPrompt : public testing::TestWithParam<end_of_input_case> {};

TEST_P(EndOfInputAtAPrompt, EndsWithStatus2AndItsMessage) {
    program_run run;
    [&] {
        ASSERT_TRUE(start_program(run, output_target::terminal));
        ASSERT_TRUE(await_exactly(
            run, false,
            std::string{clear_screen} + on_terminal(banner) + on_terminal(size_question)));
        for (const auto& [answer, reply] : GetParam().answers) {
            ASSERT_TRUE(type_keys(run, answer));
            ASSERT_TRUE(await_exactly(run, false, on_terminal(answer) + on_terminal(reply)));
        }
        ASSERT_TRUE(type_keys(run, std::string_view{&end_of_input_key, 1}));
        ASSERT_TRUE(await_exactly(run, false, on_terminal(input_ended)));
        ASSERT_TRUE(await_exit(run));
        EXPECT_TRUE(exited_with(run, 2));
        EXPECT_EQ(visible(std::string_view{run.from_terminal}.substr(run.terminal_checked)),
                  "\"\"");
        EXPECT_TRUE(settings_unchanged(run));
    }();
    finish(run);
}

INSTANTIATE_TEST_SUITE_P(
    AtATerminal, EndOfInputAtAPrompt,
    testing::Values(end_of_input_case{"AtTheSizeQuestion", {}},
                    end_of_input_case{"AtTheSizeAskedAgain", {{"1\n", size_asked_again}}},
                    end_of_input_case{"InMatrixB",
                                      {{"2\n", heading_a + cell_prompt(0, 0)},
                                       {"1\n", cell_prompt(0, 1)},
                                       {"2\n", cell_prompt(1, 0)},
                                       {"3\n", cell_prompt(1, 1)},
                                       {"4\n", heading_b + cell_prompt(0, 0)},
                                       {"5\n", cell_prompt(1, 0)}}}),
    [](const testing::TestParamInfo<end_of_input_case>& tested) { return tested.param.name; });

TEST(AtATerminal, CtrlCAtAPromptEndsTheProgramByTheInterrupt) {
    program_run run;
    [&] {
        ASSERT_TRUE(start_program(run, output_target::terminal));
        ASSERT_TRUE(await_exactly(
            run, false,
            std::string{clear_screen} + on_terminal(banner) + on_terminal(size_question)));
        ASSERT_TRUE(type_keys(run, "3\n"));
        ASSERT_TRUE(
            await_exactly(run, false, "3\r\n" + on_terminal(heading_a + cell_prompt(0, 0))));
        ASSERT_TRUE(type_keys(run, std::string_view{&interrupt_key, 1}));
        ASSERT_TRUE(await_exit(run));
        ASSERT_TRUE(WIFSIGNALED(run.wait_status))
            << "the program was not ended by a signal (wait status " << run.wait_status << ")";
        EXPECT_EQ(WTERMSIG(run.wait_status), SIGINT);
        EXPECT_TRUE(settings_unchanged(run));
    }();
    finish(run);
}

// Typed at the terminal, written into a pipe: each prompt must be in the pipe
// before its answer is typed, and no clear sequence goes into the pipe.
TEST(AtATerminalIntoAPipe, EveryPromptReachesThePipeBeforeItsAnswerIsTyped) {
    program_run run;
    [&] {
        ASSERT_TRUE(start_program(run, output_target::pipe));
        ASSERT_TRUE(await_exactly(run, true, banner + size_question));
        for (const auto& [answer, reply] : untidy_session()) {
            ASSERT_TRUE(type_keys(run, answer));
            ASSERT_TRUE(await_exactly(run, true, reply)) << "after the answer " << visible(answer);
        }
        ASSERT_TRUE(await_exit(run));
        EXPECT_TRUE(exited_with(run, 0));
        EXPECT_EQ(visible(std::string_view{run.from_pipe}.substr(run.pipe_checked)), "\"\"");
        // The terminal shows only the echo of what was typed.
        std::string echo;
        for (const auto& exchange : untidy_session()) {
            echo += on_terminal(exchange.first);
        }
        EXPECT_EQ(visible(run.from_terminal), visible(echo));
    }();
    finish(run);
}

std::string file_text(const std::string& name) {
    std::ifstream file{name, std::ios::binary};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Typed at the terminal, written into a file: the file holds the dialogue and
// not one byte of a clear sequence.
TEST(AtATerminalIntoAFile, TheFileHoldsTheDialogueWithoutAClearSequence) {
    program_run run;
    [&] {
        ASSERT_TRUE(start_program(run, output_target::file));
        std::string answers;
        for (const auto& exchange : tidy_session()) {
            answers += exchange.first;
        }
        ASSERT_TRUE(type_keys(run, answers));
        ASSERT_TRUE(await_exit(run));
        EXPECT_TRUE(exited_with(run, 0));
        EXPECT_EQ(visible(file_text(run.file_name)),
                  visible(file_text(MATRIX_SUM_CASES_DIR "/sum_2x2.out")));
        EXPECT_TRUE(settings_unchanged(run));
    }();
    finish(run);
}

}  // namespace
