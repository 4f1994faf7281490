// Starting the program on a pseudo-terminal, typing at it, waiting for what
// it writes and for its end, and the model of its screen.
#include "pty_harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Starts the program on a new pseudo-terminal, types at it through the harness's end, and collects
// what comes back. start_program fills a program_run, which the other functions share; gather is
// the one place that reads output, appending it to from_terminal or from_pipe. The await functions
// compare that text from a checked offset and move the offset past each match, so what is left
// over can be reported later. poll_exit records the end of the program, and the checks on its
// status need await_exit to have succeeded first. finish_run comes last and releases everything.
void close_descriptor(int& descriptor) {
    if (descriptor >= 0) {
        close(descriptor);
        // The -1 marks it closed, so a second call does nothing instead of closing a number that
        // may have been given to another file.
        descriptor = -1;
    }
}

// The words that start the program: those of the emulator it runs under when
// it is built for another machine (none otherwise), then its path.
std::vector<std::string> program_command() {
    std::vector<std::string> words{MATRIX_SUM_EMULATOR_WORDS};
    // The path goes last, so the first word, the one execvp looks up, is the emulator if there is
    // one and otherwise the program.
    words.emplace_back(MATRIX_SUM_PROGRAM);
    return words;
}

// Runs in the child: the program's ends put in place, then the program. When
// it cannot be started the terminal says why.
[[noreturn]] void become_program(const program_run& run, char* const command[]) {
    // The harness's end must not stay open in the program, or the terminal would not hang up when
    // the harness closes it.
    close(run.terminal);
    // Starts a new session with this as its controlling terminal and puts standard input, output
    // and error on it. Without a controlling terminal, a typed Ctrl-C would not become SIGINT.
    if (login_tty(run.program_terminal) != 0) {
        _exit(126);
    }
    if (run.output_pipe >= 0) {
        close(run.output_pipe);
    }
    if (run.program_output >= 0) {
        // Must follow login_tty, which points standard output at the terminal. Input and error
        // output stay on the terminal.
        dup2(run.program_output, STDOUT_FILENO);
        close(run.program_output);
    }
    (void)signal(SIGINT, SIG_DFL);
    // Ignored signals and the blocked mask both survive exec, so a test runner that ignores or
    // blocks SIGINT would otherwise pass that on to the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(command[0], command);
    (void)std::fprintf(stderr, "cannot start %s: %s\n", command[0], std::strerror(errno));
    // Reached only when execvp failed. _exit skips the exit handlers and stream buffers that fork
    // copied from the test process.
    _exit(127);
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
    // With nothing left open there is nothing to wait for, so this returns at once and not after
    // the limit.
    if (count == 0) {
        return;
    }
    // A timeout and an interrupted poll are treated alike: nothing was read, and the caller's own
    // deadline decides whether to try again.
    if (poll(watched, count, static_cast<int>(limit.count())) <= 0) {
        return;
    }
    for (nfds_t i = 0; i < count; ++i) {
        // Any event counts, not just POLLIN: poll also reports a hang-up or an error, and the read
        // below then finds the end.
        if (watched[i].revents == 0) {
            continue;
        }
        char block[4096];
        // One read for each ready descriptor; anything beyond 4096 bytes waits for the next call.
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

// Waits until enough unchecked bytes have arrived, the source has closed or patience has run out.
// Bytes beyond the expected text stay unchecked for the next wait or for nothing_more. After a
// mismatch the offset does not move.
testing::AssertionResult await_exactly(program_run& run, bool from_pipe,
                                       std::string_view expected) {
    // References, so the loop sees what gather appends and marks as closed.
    const std::string& received = from_pipe ? run.from_pipe : run.from_terminal;
    std::size_t& checked = from_pipe ? run.pipe_checked : run.terminal_checked;
    const bool& closed = from_pipe ? run.pipe_closed : run.terminal_closed;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (received.size() - checked < expected.size() && !closed &&
           std::chrono::steady_clock::now() < deadline) {
        gather(run, std::chrono::milliseconds{50});
    }
    // Taken after the loop, because an append may move the string's storage and leave an earlier
    // view dangling.
    const std::string_view fresh = std::string_view{received}.substr(checked);
    // substr shortens to what is there, so text that came only in part is a mismatch.
    if (fresh.substr(0, expected.size()) != expected) {
        return testing::AssertionFailure()
               << (from_pipe ? "the pipe" : "the terminal") << " did not show " << visible(expected)
               << " within " << patience.count() << " ms" << (closed ? " (it was closed)" : "")
               << "; it showed " << visible(fresh);
    }
    // Only matched bytes are counted, so the offset cannot pass the end and the subtraction in the
    // loop cannot wrap.
    checked += expected.size();
    return testing::AssertionSuccess();
}

bool poll_exit(program_run& run) {
    // WNOHANG makes waitpid return 0 while the program runs. Once it has been reaped its pid may
    // be reused, so exited prevents a second wait.
    if (!run.exited && waitpid(run.pid, &run.wait_status, WNOHANG) == run.pid) {
        run.exited = true;
    }
    return run.exited;
}

// Judges only what has already been gathered and reads nothing itself; await_exit collects the
// remaining output beforehand.
testing::AssertionResult nothing_more(const std::string& received, std::size_t checked,
                                      const char* where) {
    if (received.size() == checked) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << where << " showed more: " << visible(std::string_view{received}.substr(checked));
}

}  // namespace

// An early return leaves the descriptors opened so far in run, where finish_run finds and closes
// them.
testing::AssertionResult start_program(program_run& run, output_target target) {
    run.target = target;
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 100;
    if (openpty(&run.terminal, &run.program_terminal, nullptr, nullptr, &size) != 0) {
        return testing::AssertionFailure() << "openpty: " << std::strerror(errno);
    }
    // Taken before the fork, so that the program cannot have changed them yet; settings_unchanged
    // compares against this copy.
    if (tcgetattr(run.program_terminal, &run.settings_before) != 0) {
        return testing::AssertionFailure() << "tcgetattr: " << std::strerror(errno);
    }
    if (target == output_target::pipe) {
        int pipe_ends[2] = {-1, -1};
        if (pipe(pipe_ends) != 0) {
            return testing::AssertionFailure() << "pipe: " << std::strerror(errno);
        }
        run.output_pipe = pipe_ends[0];
        run.program_output = pipe_ends[1];
    }
    if (target == output_target::file) {
        // A writable array, because mkstemp replaces the X characters in place; the final name is
        // copied only after it succeeds.
        char name[] = "/tmp/matrix_sum_pty_XXXXXX";
        run.program_output = mkstemp(name);
        if (run.program_output < 0) {
            return testing::AssertionFailure() << "mkstemp: " << std::strerror(errno);
        }
        run.file_name = name;
    }

    std::vector<std::string> command = program_command();
    // Holds pointers into the strings of command, which must neither change nor go away before the
    // exec.
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (std::string& word : command) {
        arguments.push_back(word.data());
    }
    // execvp finds the end of the list by this null pointer.
    arguments.push_back(nullptr);

    run.pid = fork();
    if (run.pid < 0) {
        return testing::AssertionFailure() << "fork: " << std::strerror(errno);
    }
    if (run.pid == 0) {
        // Does not return, so only the test process goes on below.
        become_program(run, arguments.data());
    }
    // The harness must drop its copies of the program's ends. While it held them, the terminal
    // would not report EIO nor the pipe its end after the program had gone.
    close_descriptor(run.program_terminal);
    close_descriptor(run.program_output);
    return testing::AssertionSuccess();
}

testing::AssertionResult await_terminal(program_run& run, std::string_view expected) {
    return await_exactly(run, false, expected);
}

testing::AssertionResult await_pipe(program_run& run, std::string_view expected) {
    return await_exactly(run, true, expected);
}

testing::AssertionResult type_keys(program_run& run, std::string_view keys) {
    // The terminal driver handles these bytes as typed keys, with echo and control characters. A
    // short write counts as a failure and is not continued.
    if (write(run.terminal, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        return testing::AssertionFailure()
               << "typing " << visible(keys) << " failed: " << std::strerror(errno);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult type_key(program_run& run, char key) {
    return type_keys(run, std::string_view{&key, 1});
}

// Types an answer only once the previous reply has been matched, and stops at the first failure
// with the answer or reply added to the message.
testing::AssertionResult answer_each_prompt(program_run& run,
                                            const std::vector<exchange>& exchanges) {
    for (const auto& [answer, reply] : exchanges) {
        testing::AssertionResult typed = type_keys(run, answer);
        if (!typed) {
            return typed << ", before " << visible(reply);
        }
        // With output on the terminal the echo comes first: the answer "2\n" must show as "2\r\n"
        // before the reply. Into a pipe the echo is absent and newlines stay as written.
        testing::AssertionResult replied =
            run.target == output_target::pipe
                ? await_pipe(run, reply)
                : await_terminal(run, on_terminal(answer) + on_terminal(reply));
        if (!replied) {
            return replied << "; after the answer " << visible(answer);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult stays_waiting(program_run& run, std::chrono::milliseconds quiet) {
    // Sizes and not the checked offsets, so text gathered earlier does not count as new.
    const std::size_t terminal_before = run.from_terminal.size();
    const std::size_t pipe_before = run.from_pipe.size();
    const auto deadline = std::chrono::steady_clock::now() + quiet;
    // Keeps reading for the whole quiet time, so a late byte is noticed; only the end of the
    // program cuts it short.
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

testing::AssertionResult await_exit(program_run& run) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!poll_exit(run) && std::chrono::steady_clock::now() < deadline) {
        // Reading while waiting matters: a program blocked on a full terminal or pipe buffer would
        // never reach its end.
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
        // A round that brings no bytes ends the draining, so a silent descendant that keeps the
        // terminal open cannot hold the loop.
        const std::size_t before = run.from_terminal.size() + run.from_pipe.size();
        gather(run, std::chrono::milliseconds{200});
        if (run.from_terminal.size() + run.from_pipe.size() == before) {
            break;
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult exited_with(const program_run& run, int status) {
    // The exit status has a meaning only after a normal exit, so a death by signal is reported
    // separately.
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

testing::AssertionResult ended_by_signal(const program_run& run, int signal_number) {
    // A program that catches the signal and then exits by itself fails here, whatever status it
    // chooses.
    if (!WIFSIGNALED(run.wait_status)) {
        return testing::AssertionFailure()
               << "the program was not ended by a signal (wait status " << run.wait_status << ")";
    }
    if (WTERMSIG(run.wait_status) != signal_number) {
        return testing::AssertionFailure()
               << "the program was ended by signal " << WTERMSIG(run.wait_status) << ", expected "
               << signal_number;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult nothing_more_on_terminal(const program_run& run) {
    return nothing_more(run.from_terminal, run.terminal_checked, "the terminal");
}

testing::AssertionResult nothing_more_in_pipe(const program_run& run) {
    return nothing_more(run.from_pipe, run.pipe_checked, "the pipe");
}

testing::AssertionResult settings_unchanged(const program_run& run) {
    termios after{};
    // Asked through the harness's end, since start_program closed the other one; on Linux this
    // gives the settings the program sees.
    if (tcgetattr(run.terminal, &after) != 0) {
        return testing::AssertionFailure() << "tcgetattr: " << std::strerror(errno);
    }
    const termios& before = run.settings_before;
    // Compared field by field, including control characters and speeds.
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

std::string file_text(const std::string& name) {
    // A file that cannot be opened gives an empty text, the same as an empty file.
    std::ifstream file{name, std::ios::binary};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void finish_run(program_run& run) {
    // The test for a positive pid matters: kill with 0 or -1 would signal a whole group of
    // processes. SIGKILL cannot be caught, so the blocking wait that follows can reap the program.
    if (run.pid > 0 && !poll_exit(run)) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &run.wait_status, 0);
        run.exited = true;
    }
    close_descriptor(run.terminal);
    close_descriptor(run.output_pipe);
    close_descriptor(run.program_terminal);
    close_descriptor(run.program_output);
    if (!run.file_name.empty()) {
        (void)std::remove(run.file_name.c_str());
        // Like the -1 in the descriptors, the empty name lets a repeated call do nothing.
        run.file_name.clear();
    }
}

// Mirrors the terminal's output processing, which sends a carriage return before each newline:
// "a\n" becomes "a\r\n".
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

std::string visible(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\x1b') {
            // Escape is tested before the general case below, which would otherwise show it as
            // \x1b; a tab does go there and shows as \x09.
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

// Applies the bytes to the screen in order, going on from its present cursor. It fails on any
// control it does not model, so unexpected output is not silently dropped. Long lines are not
// wrapped.
testing::AssertionResult show(screen& shown, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            // Only the cursor moves; the text stays until other characters overwrite it.
            shown.column = 0;
        } else if (c == '\n') {
            // Moves down without touching the column, so "ab\ncd" puts "cd" at column 2; the
            // carriage return is what goes back to the left edge.
            ++shown.row;
            if (shown.row == shown.lines.size()) {
                shown.lines.emplace_back();
            }
        } else if (c == '\x1b') {
            // The modelled sequences end in H or J. If neither follows, the piece cut out below
            // matches none of them and is reported as unexpected.
            const std::size_t end = bytes.find_first_of("HJ", i);
            const std::string_view sequence = bytes.substr(i, end + 1 - i);
            if (sequence == "\x1b[H") {
                shown.row = 0;
                shown.column = 0;
            } else if (sequence == "\x1b[2J") {
                // Empties the lines but keeps their number and the cursor, as this sequence does
                // not move it.
                for (auto& line : shown.lines) {
                    line.clear();
                }
            } else if (sequence != "\x1b[3J") {  // the scroll-back is not modelled
                return testing::AssertionFailure()
                       << "unexpected control sequence " << visible(bytes.substr(i, 8));
            }
            // Leaves i on the final letter, and the loop's own step then passes it.
            i = end;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            return testing::AssertionFailure()
                   << "unexpected control byte " << visible(std::string_view{&bytes[i], 1});
        } else {
            // Needs a screen that begins with at least one line; after that each newline adds a
            // row when the cursor moves past the last.
            std::string& line = shown.lines[shown.row];
            // Fills the gap with blanks when the cursor stands beyond the text: "ab" with the
            // cursor at column 4 becomes "ab  c".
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
