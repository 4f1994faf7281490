// The program on console windows, as a person uses it, read back cell by
// cell (ReadConsoleOutputCharacterW).
//
//     console_window_check PROGRAM CASE README REPORT
//
// Started on a console of its own (wineconsole opens a window for it), this
// runs PROGRAM again and again and checks each run:
//
// - piped: a line is written on the window, then the answers of CASE (an
//   end-to-end case: CASE.in, .out, .status) are piped into the program on
//   this console. The earlier line is gone, no escape character is shown,
//   and the window holds the run's output (CASE.out) from its first row.
// - typed: the answers of README's sample session are typed into this
//   console, each once its prompt is on the window. The window then shows
//   the sample row for row (the answers echoed after their prompts), and the
//   program ends right after the sum, as it must on a shared console.
// - Ctrl+Z: Ctrl+Z and Enter at a cell prompt end the input: the message on
//   the window, status 2.
// - not a number: "ñá", then an emoji, typed at the size question: each time
//   the order is asked again, the letters shown as typed, and the run goes
//   on to the sum.
// - raw mode: this console's input left with no line input, echo or
//   processed input, and its code pages other than UTF-8. The answers of a
//   2×2 run typed are taken and shown, and after the run the input mode and
//   both code pages are as before.
// - a console of its own: the program started with CREATE_NEW_CONSOLE, as
//   Explorer starts it. After the sum it is still running and its window
//   shows the closing line; Enter then ends it with the run's status.
// - a launcher that left: this program, started as a launcher
//   (console_window_check --launch PROGRAM) on a console of its own,
//   starts the program on that console and leaves once the program has
//   written, so that the program saw two processes at start and is alone
//   by the end. The window is held as above.
//
// The answers are typed as key events (WriteConsoleInputW). The program
// looks at the end, before the closing line, whether other processes share
// its console, and this one would be one of them: so it attaches to the
// program's own console only once the program's window shows that it has
// written, leaves it before the last Enter, which it gives through the
// window, and attaches again once the window's caret stands after the
// closing line. Every wait has a limit. What was found, and the rows of each
// window that was not as it should be, go to REPORT (UTF-8), which ends with
// "passed" or "failed"; the exit status is 0 or 1 likewise.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "expected_texts.hpp"

namespace {

// Written before the program starts; a cleared window no longer shows it.
constexpr wchar_t earlier_line[] = L"Línea escrita en la consola antes del programa";
// Long enough for the program's first start in a fresh Wine session.
constexpr DWORD wait_limit_ms = 30000;
// How often a wait looks at the window again.
constexpr DWORD look_interval_ms = 20;
// Wide enough for the longest row of the sample session, tall enough that
// the window never scrolls during a run.
constexpr COORD window_size{120, 300};

bool read_whole_file(const std::wstring& path, std::string& bytes) {
    HANDLE const file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bytes.clear();
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) != 0 && got > 0) {
        bytes.append(block, got);
    }
    CloseHandle(file);
    return true;
}

std::wstring from_utf8(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string to_utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// A text of the program as a row of the window shows it: without the
// newlines around it. The texts are the tests' copy (expected_texts.hpp).
std::wstring as_row(const std::string& text) {
    const std::size_t first = text.find_first_not_of('\n');
    const std::size_t last = text.find_last_not_of('\n');
    return first == std::string::npos ? std::wstring()
                                      : from_utf8(text.substr(first, last + 1 - first));
}

const std::wstring closing_line = as_row(dialogue_text::closing_line);
const std::wstring input_ended_line = as_row(dialogue_text::input_ended);
const std::wstring size_question = as_row(dialogue_text::size_question);
const std::wstring size_asked_again = as_row(dialogue_text::size_asked_again);

std::wstring without_trailing_blanks(std::wstring line) {
    while (!line.empty() && line.back() == L' ') {
        line.pop_back();
    }
    return line;
}

// The lines of `text`, each without its trailing blanks (the window shows
// none: a row is blank after its last character).
std::vector<std::wstring> lines_of(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wstring line;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            lines.push_back(without_trailing_blanks(line));
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(without_trailing_blanks(line));
    }
    return lines;
}

std::vector<std::wstring> without_trailing_empty_lines(std::vector<std::wstring> lines) {
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::wstring first_line(const std::wstring& text) {
    const std::vector<std::wstring> lines = lines_of(text);
    return lines.empty() ? std::wstring() : lines.front();
}

// Every row of the console's screen buffer as its characters, trailing
// blanks dropped, and the rows after the last one that shows something.
bool read_window(HANDLE console, std::vector<std::wstring>& rows, std::wstring& failure) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) {
        failure = L"the console's screen buffer cannot be examined (GetConsoleScreenBufferInfo)";
        return false;
    }
    const auto width = static_cast<std::size_t>(info.dwSize.X);
    rows.clear();
    for (SHORT line = 0; line < info.dwSize.Y; ++line) {
        std::wstring row(width, L' ');
        DWORD got = 0;
        if (ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(width),
                                        COORD{0, line}, &got) == 0) {
            failure = L"row " + std::to_wstring(line) +
                      L" of the window cannot be read (ReadConsoleOutputCharacterW)";
            return false;
        }
        row.resize(got);
        rows.push_back(without_trailing_blanks(row));
    }
    rows = without_trailing_empty_lines(rows);
    return true;
}

// What one case found wrong, one finding a line, and the window's rows.
struct case_report {
    std::wstring name;
    std::vector<std::wstring> findings;
    std::vector<std::wstring> rows;
};

// Where `rows` holds `wanted` as consecutive rows, or rows.size().
std::size_t find_rows(const std::vector<std::wstring>& rows,
                      const std::vector<std::wstring>& wanted) {
    for (std::size_t first = 0; first + wanted.size() <= rows.size(); ++first) {
        std::size_t same = 0;
        while (same < wanted.size() && rows[first + same] == wanted[same]) {
            ++same;
        }
        if (same == wanted.size()) {
            return first;
        }
    }
    return rows.size();
}

bool shows_row(const std::vector<std::wstring>& rows, const std::wstring& row) {
    return find_rows(rows, {row}) != rows.size();
}

// The first row where the window differs from `expected`, as a finding.
void compare_rows(const std::vector<std::wstring>& expected, case_report& report) {
    const std::vector<std::wstring>& rows = report.rows;
    for (std::size_t line = 0; line < rows.size() || line < expected.size(); ++line) {
        const std::wstring shown = line < rows.size() ? rows[line] : L"";
        const std::wstring wanted = line < expected.size() ? expected[line] : L"";
        if (shown != wanted) {
            report.findings.push_back(L"row " + std::to_wstring(line) + L" shows \"" + shown +
                                      L"\" where \"" + wanted + L"\" belongs");
            return;
        }
    }
}

// The sum of the 2×2 cases, as the window shows it.
const std::vector<std::wstring> sum_rows{as_row(dialogue_text::title_sum), L" 6  8", L" 10  12"};

// --- Starting the program ----------------------------------------------

struct started_program {
    HANDLE process;  // nullptr when it could not be started
    HANDLE input;    // its console's input and screen, for typing and reading
    HANDLE output;
    std::wstring failure;
};

void close_program(started_program& program) {
    for (HANDLE* handle : {&program.process, &program.input, &program.output}) {
        if (*handle != nullptr) {
            CloseHandle(*handle);
            *handle = nullptr;
        }
    }
}

HANDLE open_console(const wchar_t* name, SECURITY_ATTRIBUTES* inherited) {
    HANDLE const handle =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    inherited, OPEN_EXISTING, 0, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

started_program start_process(const std::wstring& program, DWORD flags, STARTUPINFOW& startup) {
    PROCESS_INFORMATION process{};
    std::wstring command_line = L"\"" + program + L"\"";
    if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                       (startup.dwFlags & STARTF_USESTDHANDLES) != 0 ? TRUE : FALSE, flags, nullptr,
                       nullptr, &startup, &process) == 0) {
        return {nullptr, nullptr, nullptr,
                L"the program cannot be started (CreateProcessW, error " +
                    std::to_wstring(GetLastError()) + L")"};
    }
    CloseHandle(process.hThread);
    return {process.hProcess, nullptr, nullptr, {}};
}

// The program on this console, shared with this test program: its standard
// input is `input` (the console's when null), its output the console.
started_program start_on_this_console(const std::wstring& program, HANDLE input) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    started_program started{
        nullptr, open_console(L"CONIN$", &inherited), open_console(L"CONOUT$", &inherited), {}};
    if (started.input == nullptr || started.output == nullptr) {
        close_program(started);
        started.failure = L"this console cannot be opened (CONIN$, CONOUT$)";
        return started;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input != nullptr ? input : started.input;
    startup.hStdOutput = started.output;
    startup.hStdError = started.output;
    // Whatever a run before left unread is not this run's input.
    FlushConsoleInputBuffer(started.input);
    const started_program process = start_process(program, 0, startup);
    started.process = process.process;
    started.failure = process.failure;
    if (started.process == nullptr) {
        close_program(started);
    }
    return started;
}

// The window of the console the program was started on, found by its title
// (the program's name, as it was started) among the console windows that
// are shown, this one's aside.
HWND console_window_of(const std::wstring& program) {
    wchar_t window_class[128] = {};
    if (GetClassNameW(GetConsoleWindow(), window_class, 128) == 0) {
        return nullptr;
    }
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, window_class, nullptr)) != nullptr) {
        wchar_t title[MAX_PATH + 1] = {};
        GetWindowTextW(window, title, MAX_PATH + 1);
        if (window != GetConsoleWindow() && IsWindowVisible(window) != 0 && program == title) {
            return window;
        }
    }
    return nullptr;
}

// Whether the window's caret has left the top left corner, where it stands
// until the program writes.
bool caret_has_moved(HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) != 0 &&
           thread.hwndCaret != nullptr && (thread.rcCaret.left != 0 || thread.rcCaret.top != 0);
}

// The program on a console of its own, as Explorer starts it. This program
// then leaves its own console for the program's, to type and to read there:
// but only once the program has written, which it does after it has looked
// whether its console is its own. Until then the program's window is only
// watched from outside: its caret, which the console moves as the program
// writes. (Wine's console answers a handle of another console as if it were
// the caller's own, so handles taken from the program cannot stand in for
// attaching.) This is one of the last two cases: this console is left for
// good.
started_program start_on_its_own_console(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USECOUNTCHARS;
    startup.dwXCountChars = static_cast<DWORD>(window_size.X);
    startup.dwYCountChars = static_cast<DWORD>(window_size.Y);
    started_program started = start_process(program, CREATE_NEW_CONSOLE, startup);
    if (started.process == nullptr) {
        return started;
    }
    bool written = false;
    for (DWORD waited = 0; !written && waited < wait_limit_ms; waited += look_interval_ms) {
        HWND const window = console_window_of(program);
        written = window != nullptr && caret_has_moved(window);
        if (!written && WaitForSingleObject(started.process, look_interval_ms) == WAIT_OBJECT_0) {
            break;
        }
    }
    if (!written) {
        started.failure = L"the program wrote nothing on a window of its own within " +
                          std::to_wstring(wait_limit_ms / 1000) + L" s";
    } else if (FreeConsole() == 0 || AttachConsole(GetProcessId(started.process)) == 0) {
        started.failure = L"this program cannot attach to the program's console (AttachConsole)";
    } else {
        started.input = open_console(L"CONIN$", nullptr);
        started.output = open_console(L"CONOUT$", nullptr);
        if (started.input != nullptr && started.output != nullptr) {
            return started;
        }
        started.failure = L"the program's console cannot be opened (CONIN$, CONOUT$)";
    }
    TerminateProcess(started.process, 255);
    const std::wstring failure = started.failure;
    close_program(started);
    started.failure = failure;
    return started;
}

// Where the caret of `window` stands, in the window's pixels; false when
// the window has no caret.
bool caret_of(HWND window, POINT& caret) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) == 0 ||
        thread.hwndCaret == nullptr) {
        return false;
    }
    caret = POINT{thread.rcCaret.left, thread.rcCaret.top};
    return true;
}

// --- Typing and waiting ------------------------------------------------

// `text` as key presses on the console's input, each a key down and a key
// up: a carriage return as Enter, U+001A as Ctrl+Z, everything else as the
// character it gives (each half of a pair as one key event, as Windows
// delivers a character outside the BMP).
bool type_keys(HANDLE input, const std::wstring& text) {
    std::vector<INPUT_RECORD> keys;
    for (const wchar_t c : text) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.uChar.UnicodeChar = c;
        if (c == L'\r') {
            key.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        } else if (c == L'\x1a') {
            key.Event.KeyEvent.wVirtualKeyCode = 'Z';
            key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
        }
        key.Event.KeyEvent.wVirtualScanCode =
            static_cast<WORD>(MapVirtualKeyW(key.Event.KeyEvent.wVirtualKeyCode, MAPVK_VK_TO_VSC));
        key.Event.KeyEvent.bKeyDown = TRUE;
        keys.push_back(key);
        key.Event.KeyEvent.bKeyDown = FALSE;
        keys.push_back(key);
    }
    DWORD written = 0;
    return WriteConsoleInputW(input, keys.data(), static_cast<DWORD>(keys.size()), &written) != 0 &&
           written == keys.size();
}

// The text left of the cursor on the cursor's row, and where the cursor is.
bool text_before_cursor(HANDLE output, std::wstring& text, COORD& cursor) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(output, &info) == 0) {
        return false;
    }
    cursor = info.dwCursorPosition;
    text.assign(static_cast<std::size_t>(cursor.X), L' ');
    DWORD got = 0;
    if (cursor.X > 0 &&
        ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(cursor.X),
                                    COORD{0, cursor.Y}, &got) == 0) {
        return false;
    }
    text.resize(got);
    return true;
}

bool same_place(COORD a, COORD b) {
    return a.X == b.X && a.Y == b.Y;
}

// Waits until the cursor stands right after `prompt` somewhere else than
// `after` (where the last answer was typed: the same prompt may come twice
// running), and reports where; or reports why not: the program ended, the
// limit passed, the window could not be read.
bool wait_for_prompt(const started_program& program, const std::wstring& prompt, COORD& after,
                     std::wstring& failure) {
    for (DWORD waited = 0; waited < wait_limit_ms; waited += look_interval_ms) {
        std::wstring text;
        COORD cursor{};
        if (!text_before_cursor(program.output, text, cursor)) {
            failure = L"the window cannot be read (GetConsoleScreenBufferInfo)";
            return false;
        }
        if (text == prompt && !same_place(cursor, after)) {
            after = cursor;
            return true;
        }
        if (WaitForSingleObject(program.process, look_interval_ms) == WAIT_OBJECT_0) {
            failure = L"the program ended before it showed \"" + prompt + L"\"";
            return false;
        }
    }
    failure = L"\"" + prompt + L"\" was not shown within " + std::to_wstring(wait_limit_ms / 1000) +
              L" s";
    return false;
}

// Waits until some row of the window is `row`, or the program ends, or the
// limit passes; true when the row is shown.
bool wait_for_row(const started_program& program, const std::wstring& row) {
    for (DWORD waited = 0; waited < wait_limit_ms; waited += look_interval_ms) {
        std::vector<std::wstring> rows;
        std::wstring failure;
        if (read_window(program.output, rows, failure) && shows_row(rows, row)) {
            return true;
        }
        if (WaitForSingleObject(program.process, look_interval_ms) == WAIT_OBJECT_0) {
            // What it wrote last may have come after the last look.
            return read_window(program.output, rows, failure) && shows_row(rows, row);
        }
    }
    return false;
}

// Waits for the program's end, within the limit, and for its status; it is
// stopped when it does not end.
bool wait_for_end(const started_program& program, DWORD& status, std::wstring& failure) {
    if (WaitForSingleObject(program.process, wait_limit_ms) != WAIT_OBJECT_0) {
        TerminateProcess(program.process, 255);
        WaitForSingleObject(program.process, 5000);
        failure = L"the program did not end within " + std::to_wstring(wait_limit_ms / 1000) +
                  L" s (stopped)";
        return false;
    }
    if (GetExitCodeProcess(program.process, &status) == 0) {
        failure = L"the program's exit status cannot be obtained";
        return false;
    }
    return true;
}

void expect_status(const started_program& program, DWORD wanted, case_report& report) {
    DWORD status = 0;
    std::wstring failure;
    if (!wait_for_end(program, status, failure)) {
        report.findings.push_back(failure);
    } else if (status != wanted) {
        report.findings.push_back(L"the program ended with status " + std::to_wstring(status) +
                                  L", not " + std::to_wstring(wanted));
    }
}

void read_rows(HANDLE output, case_report& report) {
    std::wstring failure;
    if (!read_window(output, report.rows, failure)) {
        report.findings.push_back(failure);
    }
}

// One prompt of a dialogue and the answer typed at it (Enter added).
struct typed_answer {
    std::wstring prompt;
    std::wstring answer;
};

// Types each answer once its prompt is on the window; false, with the
// finding, when a prompt did not come.
bool type_answers(const started_program& program, const std::vector<typed_answer>& answers,
                  case_report& report) {
    COORD after{-1, -1};
    for (const typed_answer& step : answers) {
        std::wstring failure;
        if (!wait_for_prompt(program, step.prompt, after, failure)) {
            report.findings.push_back(failure);
            return false;
        }
        if (!type_keys(program.input, step.answer + L"\r")) {
            report.findings.push_back(L"the answer \"" + step.answer +
                                      L"\" cannot be typed (WriteConsoleInputW)");
            return false;
        }
    }
    return true;
}

std::wstring cell_prompt(int first, int second) {
    return as_row(dialogue_text::cell_prompt(first, second));
}

// The cells of the 2×2 cases, 1 to 8, at their prompts: A's as (row,
// column), B's as (column, row).
std::vector<typed_answer> cells_of_2x2() {
    std::vector<typed_answer> answers;
    int value = 1;
    for (const bool matrix_b : {false, true}) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                answers.push_back({matrix_b ? cell_prompt(column, row) : cell_prompt(row, column),
                                   std::to_wstring(value++)});
            }
        }
    }
    return answers;
}

// --- The cases ---------------------------------------------------------

void prepare_this_console(HANDLE console) {
    SetConsoleScreenBufferSize(console, window_size);
}

void piped_case(const std::wstring& program, const std::wstring& case_path, HANDLE console,
                case_report& report) {
    std::string answers;
    std::string expected_output;
    std::string expected_status;
    if (!read_whole_file(case_path + L".in", answers) ||
        !read_whole_file(case_path + L".out", expected_output) ||
        !read_whole_file(case_path + L".status", expected_status)) {
        report.findings.push_back(L"the case " + case_path +
                                  L" (.in, .out, .status) cannot be read");
        return;
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE answers_read = nullptr;
    HANDLE answers_write = nullptr;
    if (CreatePipe(&answers_read, &answers_write, &inherited,
                   static_cast<DWORD>(answers.size() + 4096)) == 0) {
        report.findings.emplace_back(L"no pipe for the answers (CreatePipe)");
        return;
    }
    SetHandleInformation(answers_write, HANDLE_FLAG_INHERIT, 0);
    DWORD written = 0;
    const bool answers_written =
        WriteFile(answers_write, answers.data(), static_cast<DWORD>(answers.size()), &written,
                  nullptr) != 0 &&
        written == answers.size();
    CloseHandle(answers_write);  // the program then reads to the end of its input
    if (!answers_written) {
        CloseHandle(answers_read);
        report.findings.emplace_back(L"the answers cannot be written into the pipe");
        return;
    }

    const std::wstring line = std::wstring(earlier_line) + L"\n";
    DWORD shown = 0;
    WriteConsoleW(console, line.data(), static_cast<DWORD>(line.size()), &shown, nullptr);
    started_program started = start_on_this_console(program, answers_read);
    CloseHandle(answers_read);
    if (started.process == nullptr) {
        report.findings.push_back(started.failure);
        return;
    }
    const std::wstring status_wanted = first_line(from_utf8(expected_status));
    expect_status(started, static_cast<DWORD>(std::wcstoul(status_wanted.c_str(), nullptr, 10)),
                  report);
    read_rows(started.output, report);
    close_program(started);

    const std::vector<std::wstring>& rows = report.rows;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].find(earlier_line) != std::wstring::npos) {
            report.findings.push_back(L"the line written before the program is still on row " +
                                      std::to_wstring(row) + L": the window was not cleared");
        }
        const std::size_t escape = rows[row].find(L'\x1b');
        if (escape != std::wstring::npos) {
            report.findings.push_back(
                L"an escape character is shown on row " + std::to_wstring(row) + L", column " +
                std::to_wstring(escape) + L": control sequences reached the window as text");
        }
    }
    if (find_rows(rows, sum_rows) == rows.size()) {
        report.findings.emplace_back(L"the sum (6 8, 10 12) is not on the window");
    }
    compare_rows(lines_of(from_utf8(expected_output)), report);
}

// The session after "<!-- sample session -->" in the README, line by line.
bool sample_session(const std::wstring& readme_path, std::vector<std::wstring>& lines) {
    std::string bytes;
    if (!read_whole_file(readme_path, bytes)) {
        return false;
    }
    const std::wstring readme = from_utf8(bytes);
    const std::wstring marker = L"<!-- sample session -->\n```text\n";
    const std::size_t start = readme.find(marker);
    if (start == std::wstring::npos) {
        return false;
    }
    const std::size_t first = start + marker.size();
    const std::size_t end = readme.find(L"```", first);
    if (end == std::wstring::npos) {
        return false;
    }
    lines = without_trailing_empty_lines(lines_of(readme.substr(first, end - first)));
    return true;
}

void typed_sample_case(const std::wstring& program, const std::wstring& readme_path,
                       case_report& report) {
    std::vector<std::wstring> sample;
    if (!sample_session(readme_path, sample)) {
        report.findings.push_back(L"no sample session in " + readme_path);
        return;
    }
    // Each line that holds a prompt: what follows its first ": " was typed.
    std::vector<typed_answer> answers;
    for (const std::wstring& line : sample) {
        const std::size_t prompt_end = line.find(L": ");
        if (prompt_end != std::wstring::npos) {
            answers.push_back({line.substr(0, prompt_end + 2), line.substr(prompt_end + 2)});
        }
    }
    started_program started = start_on_this_console(program, nullptr);
    if (started.process == nullptr) {
        report.findings.push_back(started.failure);
        return;
    }
    if (type_answers(started, answers, report)) {
        // A shared console is not held: the program ends after the sum,
        // and nothing more is written.
        expect_status(started, 0, report);
        read_rows(started.output, report);
        compare_rows(sample, report);
    } else {
        TerminateProcess(started.process, 255);
        read_rows(started.output, report);
    }
    close_program(started);
}

void not_a_number_case(const std::wstring& program, case_report& report) {
    const std::wstring letters = L"ñá";
    const std::wstring emoji = L"\U0001F600";
    std::vector<typed_answer> answers{
        {size_question, letters}, {size_asked_again, emoji}, {size_asked_again, L"2"}};
    for (const typed_answer& cell : cells_of_2x2()) {
        answers.push_back(cell);
    }
    started_program started = start_on_this_console(program, nullptr);
    if (started.process == nullptr) {
        report.findings.push_back(started.failure);
        return;
    }
    const bool typed = type_answers(started, answers, report);
    if (typed) {
        expect_status(started, 0, report);
    } else {
        TerminateProcess(started.process, 255);
    }
    read_rows(started.output, report);
    close_program(started);
    if (typed) {
        const std::vector<std::wstring>& rows = report.rows;
        if (!shows_row(rows, size_question + letters)) {
            report.findings.push_back(L"no row reads \"" + size_question + letters +
                                      L"\" (the letters as typed)");
        }
        if (find_rows(rows, sum_rows) == rows.size()) {
            report.findings.emplace_back(L"the sum (6 8, 10 12) is not on the window");
        }
    }
}

void end_of_input_case(const std::wstring& program, case_report& report) {
    started_program started = start_on_this_console(program, nullptr);
    if (started.process == nullptr) {
        report.findings.push_back(started.failure);
        return;
    }
    const std::vector<typed_answer> answers{
        {size_question, L"2"}, {cell_prompt(0, 0), L"1"}, {cell_prompt(0, 1), L"\x1a"}};
    if (type_answers(started, answers, report)) {
        expect_status(started, 2, report);
    } else {
        TerminateProcess(started.process, 255);
    }
    read_rows(started.output, report);
    close_program(started);
    if (!shows_row(report.rows, input_ended_line)) {
        report.findings.push_back(L"no row reads \"" + input_ended_line + L"\"");
    }
}

// A console as some other program may leave it: raw input (no line input,
// no echo, no processed input) and code pages other than UTF-8, a different
// one each way. The answers must still be taken at Enter and shown as they
// are typed, and the console must be as it was once the program has ended.
constexpr DWORD raw_input_mode = ENABLE_EXTENDED_FLAGS | ENABLE_INSERT_MODE;
constexpr UINT input_code_page_before = 850;
constexpr UINT output_code_page_before = 437;

// The input mode and the code pages of this console as raw_console_case
// left them, before the program started; a finding for each that differs.
void expect_console_as_before(HANDLE input, case_report& report) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    if (mode != raw_input_mode) {
        report.findings.push_back(L"the input mode is " + std::to_wstring(mode) +
                                  L" after the run, not " + std::to_wstring(raw_input_mode) +
                                  L" as before");
    }
    const UINT input_cp = GetConsoleCP();
    const UINT output_cp = GetConsoleOutputCP();
    if (input_cp != input_code_page_before || output_cp != output_code_page_before) {
        report.findings.push_back(L"the code pages are " + std::to_wstring(input_cp) +
                                  L" (input) and " + std::to_wstring(output_cp) +
                                  L" (output) after the run, not " +
                                  std::to_wstring(input_code_page_before) + L" and " +
                                  std::to_wstring(output_code_page_before) + L" as before");
    }
}

void raw_console_case(const std::wstring& program, case_report& report) {
    HANDLE const this_input = open_console(L"CONIN$", nullptr);
    DWORD mode_found = 0;
    const UINT input_cp_found = GetConsoleCP();
    const UINT output_cp_found = GetConsoleOutputCP();
    if (this_input == nullptr || GetConsoleMode(this_input, &mode_found) == 0 ||
        SetConsoleMode(this_input, raw_input_mode) == 0 ||
        SetConsoleCP(input_code_page_before) == 0 ||
        SetConsoleOutputCP(output_code_page_before) == 0) {
        report.findings.emplace_back(L"this console cannot be put in raw mode");
    } else if (started_program started = start_on_this_console(program, nullptr);
               started.process == nullptr) {
        report.findings.push_back(started.failure);
    } else {
        std::vector<typed_answer> answers{{size_question, L"2"}};
        for (const typed_answer& cell : cells_of_2x2()) {
            answers.push_back(cell);
        }
        const bool typed = type_answers(started, answers, report);
        if (typed) {
            expect_status(started, 0, report);
        } else {
            TerminateProcess(started.process, 255);
            WaitForSingleObject(started.process, 5000);
        }
        read_rows(started.output, report);
        close_program(started);
        // A program that had to be stopped had no chance to put anything back.
        if (typed) {
            if (!shows_row(report.rows, cell_prompt(1, 1) + L"8")) {
                report.findings.emplace_back(L"the answers were not shown as they were typed");
            }
            expect_console_as_before(this_input, report);
        }
    }
    // As the other cases expect to find this console.
    if (this_input != nullptr) {
        SetConsoleMode(this_input, mode_found);
        CloseHandle(this_input);
    }
    SetConsoleCP(input_cp_found);
    SetConsoleOutputCP(output_cp_found);
}

// Enter given to `window` as the keyboard gives it, a key message that the
// console's window turns into a key event: so that the program finds no
// other process on its console when it looks, after the sum.
bool press_enter_in(HWND window) {
    const auto scan_code = static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    const LPARAM key_down = 1 | (scan_code << 16);
    const LPARAM key_up = key_down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return PostMessageW(window, WM_KEYDOWN, VK_RETURN, key_down) != 0 &&
           PostMessageW(window, WM_KEYUP, VK_RETURN, key_up) != 0;
}

// The last answer's digits typed, this program detached from the program's
// console, Enter given through its window: then it waits until the caret
// stands where the closing line ends (the closing line is the only text
// after the last answer that ends elsewhere than at a row's start) and
// attaches again. False, with a finding, where that could not be done; the
// program's console is then left for good.
bool finish_from_outside(started_program& started, const typed_answer& last, case_report& report) {
    COORD after{-1, -1};
    std::wstring failure;
    CONSOLE_FONT_INFOEX font{};
    font.cbSize = sizeof font;
    HWND const window = GetConsoleWindow();
    if (!wait_for_prompt(started, last.prompt, after, failure) ||
        !type_keys(started.input, last.answer) ||
        !wait_for_prompt(started, last.prompt + last.answer, after, failure)) {
        report.findings.push_back(failure.empty() ? L"the last answer cannot be typed" : failure);
        return false;
    }
    if (GetCurrentConsoleFontEx(started.output, FALSE, &font) == 0 || font.dwFontSize.X <= 0 ||
        window == nullptr) {
        report.findings.emplace_back(L"the window's cell width or the window is unknown");
        return false;
    }
    const LONG closing_end = static_cast<LONG>(closing_line.size()) * font.dwFontSize.X;
    CloseHandle(started.input);
    CloseHandle(started.output);
    started.input = nullptr;
    started.output = nullptr;
    if (FreeConsole() == 0 || !press_enter_in(window)) {
        report.findings.emplace_back(L"Enter cannot be given through the window (PostMessageW)");
        return false;
    }
    bool closing_shown = false;
    for (DWORD waited = 0; !closing_shown && waited < wait_limit_ms; waited += look_interval_ms) {
        POINT caret{};
        closing_shown = caret_of(window, caret) && caret.x == closing_end;
        if (!closing_shown &&
            WaitForSingleObject(started.process, look_interval_ms) == WAIT_OBJECT_0) {
            break;
        }
    }
    const bool ended = WaitForSingleObject(started.process, 0) == WAIT_OBJECT_0;
    if (!closing_shown && !ended) {
        report.findings.push_back(L"the caret did not stand after the closing line within " +
                                  std::to_wstring(wait_limit_ms / 1000) + L" s");
        return false;
    }
    if (ended || AttachConsole(GetProcessId(started.process)) == 0) {
        report.findings.emplace_back(
            ended ? L"the program ended after the sum without the closing line: its window closes "
                    L"with it"
                  : L"this program cannot attach to the program's console again (AttachConsole)");
        return false;
    }
    started.input = open_console(L"CONIN$", nullptr);
    started.output = open_console(L"CONOUT$", nullptr);
    if (started.input == nullptr || started.output == nullptr) {
        report.findings.emplace_back(L"the program's console cannot be opened again");
        return false;
    }
    return true;
}

// A 2×2 run typed on a console the program is to hold: the closing line
// after the sum, the program waiting, Enter ending it with status 0.
void held_run(started_program& started, case_report& report) {
    std::vector<typed_answer> answers{{size_question, L"2"}};
    for (const typed_answer& cell : cells_of_2x2()) {
        answers.push_back(cell);
    }
    const typed_answer last = answers.back();
    answers.pop_back();
    if (!type_answers(started, answers, report) || !finish_from_outside(started, last, report)) {
        TerminateProcess(started.process, 255);
    } else if (!wait_for_row(started, closing_line)) {
        report.findings.push_back(
            WaitForSingleObject(started.process, 0) == WAIT_OBJECT_0
                ? L"the program ended after the sum without the closing line: its window closes "
                  L"with it"
                : L"the closing line was not shown within " +
                      std::to_wstring(wait_limit_ms / 1000) + L" s");
    } else if (WaitForSingleObject(started.process, 0) == WAIT_OBJECT_0) {
        report.findings.emplace_back(L"the program showed the closing line, but did not wait");
    } else if (!type_keys(started.input, L"\r")) {
        report.findings.emplace_back(L"Enter cannot be typed (WriteConsoleInputW)");
    } else {
        expect_status(started, 0, report);
    }
    read_rows(started.output, report);
    const std::vector<std::wstring>& rows = report.rows;
    if (find_rows(rows, sum_rows) == rows.size()) {
        report.findings.emplace_back(L"the sum (6 8, 10 12) is not on the window");
    }
    if (WaitForSingleObject(started.process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(started.process, 255);
        WaitForSingleObject(started.process, 5000);
    }
    close_program(started);
}

void console_of_its_own_case(const std::wstring& program, case_report& report) {
    started_program started = start_on_its_own_console(program);
    if (started.process == nullptr) {
        report.findings.push_back(started.failure);
        return;
    }
    held_run(started, report);
}

// The launcher's part (--launch): the program started on this console, and
// this process gone once the program has written, which it does after it
// has looked at its console at start. Its status is the program's process
// id, 0 when it could not start it or the program wrote nothing in time.
int launch(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const started_program started = start_process(program, 0, startup);
    if (started.process == nullptr) {
        return 0;
    }
    bool written = false;
    for (DWORD waited = 0; !written && waited < wait_limit_ms; waited += look_interval_ms) {
        written = caret_has_moved(GetConsoleWindow());
        if (!written && WaitForSingleObject(started.process, look_interval_ms) == WAIT_OBJECT_0) {
            break;
        }
    }
    const DWORD id = GetProcessId(started.process);
    CloseHandle(started.process);
    return written ? static_cast<int>(id) : 0;
}

// This program as the launcher, on a console of its own, and the program it
// started there once the launcher has left; then attached to that console,
// to type and to read.
void launcher_that_left_case(const std::wstring& program, case_report& report) {
    wchar_t self[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USECOUNTCHARS;
    startup.dwXCountChars = static_cast<DWORD>(window_size.X);
    startup.dwYCountChars = static_cast<DWORD>(window_size.Y);
    PROCESS_INFORMATION process{};
    std::wstring command_line =
        L"\"" + std::wstring(self, length) + L"\" --launch \"" + program + L"\"";
    DWORD id = 0;
    if (length == 0 || length > MAX_PATH ||
        CreateProcessW(self, command_line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                       nullptr, nullptr, &startup, &process) == 0) {
        report.findings.emplace_back(L"the launcher cannot be started (CreateProcessW)");
        return;
    }
    CloseHandle(process.hThread);
    if (WaitForSingleObject(process.hProcess, wait_limit_ms) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(process.hProcess, &id) == 0 || id == 0) {
        TerminateProcess(process.hProcess, 255);
        report.findings.emplace_back(
            L"the launcher did not start the program and leave once it had written");
        CloseHandle(process.hProcess);
        return;
    }
    CloseHandle(process.hProcess);
    started_program started{
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id),
        nullptr,
        nullptr,
        {}};
    FreeConsole();
    if (started.process != nullptr && AttachConsole(id) != 0) {
        started.input = open_console(L"CONIN$", nullptr);
        started.output = open_console(L"CONOUT$", nullptr);
    }
    if (started.input == nullptr || started.output == nullptr) {
        report.findings.emplace_back(L"this program cannot attach to the program's console");
        if (started.process != nullptr) {
            TerminateProcess(started.process, 255);
        }
        close_program(started);
        return;
    }
    held_run(started, report);
}

// ESC as <ESC>, so that the report shows where the window had one.
std::wstring visible(const std::wstring& row) {
    std::wstring shown;
    for (const wchar_t c : row) {
        if (c == L'\x1b') {
            shown += L"<ESC>";
        } else {
            shown += c;
        }
    }
    return shown;
}

bool write_report(const wchar_t* path, const std::vector<case_report>& reports) {
    std::wstring text;
    bool passed = true;
    for (const case_report& report : reports) {
        text += report.name + (report.findings.empty() ? L": passed\n" : L": failed\n");
        if (report.findings.empty()) {
            continue;
        }
        passed = false;
        for (const std::wstring& finding : report.findings) {
            text += L"    " + finding + L"\n";
        }
        text += L"    the window's rows:\n";
        for (const std::wstring& row : report.rows) {
            text += L"    |" + visible(row) + L"\n";
        }
    }
    text += passed ? L"passed\n" : L"failed\n";
    const std::string bytes = to_utf8(text);
    HANDLE const file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool complete =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
        written == bytes.size();
    return CloseHandle(file) != 0 && complete;
}

}  // namespace

// The entry point of -municode programs, which the C runtime declares for
// none.
int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"--launch") {
        return launch(argv[2]);
    }
    if (argc != 5) {
        (void)std::fputs("usage: console_window_check PROGRAM CASE README REPORT\n", stderr);
        return 2;
    }
    const std::wstring program = argv[1];
    std::vector<case_report> reports;
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) == 0) {
        reports.push_back(
            {L"window", {L"standard output is no console: wineconsole opened no window"}, {}});
    } else {
        prepare_this_console(console);
        reports.push_back({L"piped answers", {}, {}});
        piped_case(program, argv[2], console, reports.back());
        reports.push_back({L"the sample session typed", {}, {}});
        typed_sample_case(program, argv[3], reports.back());
        reports.push_back({L"Ctrl+Z at a cell prompt", {}, {}});
        end_of_input_case(program, reports.back());
        reports.push_back({L"letters and an emoji at the size question", {}, {}});
        not_a_number_case(program, reports.back());
        reports.push_back({L"a console left in raw mode, other code pages", {}, {}});
        raw_console_case(program, reports.back());
        reports.push_back({L"a console of its own", {}, {}});
        console_of_its_own_case(program, reports.back());
        reports.push_back({L"a launcher that left", {}, {}});
        launcher_that_left_case(program, reports.back());
    }
    if (!write_report(argv[4], reports)) {
        return 2;
    }
    for (const case_report& report : reports) {
        if (!report.findings.empty()) {
            return 1;
        }
    }
    return 0;
}
