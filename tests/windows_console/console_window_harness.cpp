// The console window check's harness (console_window_harness.hpp).
#include "console_window_harness.hpp"

#include <string>
#include <vector>

// Takes its argument by value and trims that copy from the end. Only spaces go, so a line of
// nothing but spaces comes back empty and a trailing tab stays.
std::wstring without_trailing_blanks(std::wstring line) {
    while (!line.empty() && line.back() == L' ') {
        line.pop_back();
    }
    return line;
}

// Cuts text at newlines and drops carriage returns wherever they stand. "a \r\n\r\nb" gives "a",
// "", "b": the lines are trimmed as read_window trims its rows, so the two can be compared
// directly.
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
    // A text that ends with a newline leaves nothing here, so "a\n" is one line, not two. A last
    // line without a newline is still kept.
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

// An empty text and a text that starts with a newline both give an empty string, so the result
// does not tell them apart.
std::wstring first_line(const std::wstring& text) {
    const std::vector<std::wstring> lines = lines_of(text);
    return lines.empty() ? std::wstring() : lines.front();
}

// Reads the whole screen buffer, top to bottom, one row per call, not just the part scrolled into
// view. On failure `failure` is set and `rows` must not be used as a picture of the window: it may
// hold its old content or only the rows read so far.
bool read_window(HANDLE console, std::vector<std::wstring>& rows, std::wstring& failure) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) {
        failure = L"the console's screen buffer cannot be examined (GetConsoleScreenBufferInfo)";
        return false;
    }
    const auto width = static_cast<std::size_t>(info.dwSize.X);
    rows.clear();
    for (SHORT line = 0; line < info.dwSize.Y; ++line) {
        // The row needs its full width before the call, because the console writes straight into
        // the string's storage. The resize below then cuts it to what was delivered.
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
    // Rows below the last written one are blank and vanish here, so rows.size() tells how far down
    // the text reaches, not how high the buffer is. Blank rows between texts stay, which keeps the
    // indices equal to the buffer's row numbers.
    rows = without_trailing_empty_lines(rows);
    return true;
}

// Gives the index of the first place where `wanted` stands as consecutive rows, or rows.size()
// when there is none. With rows a, b, a, c and wanted a, c, the try at 0 stops at b and the result
// is 2. An empty `wanted` matches at 0.
std::size_t find_rows(const std::vector<std::wstring>& rows,
                      const std::vector<std::wstring>& wanted) {
    // The sum is compared instead of rows.size() - wanted.size(), which would wrap round to a huge
    // unsigned value when more rows are wanted than exist.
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

// Rows past the end of either list count as empty, so a missing row and an empty one are equal.
// Only the first difference becomes a finding, since one inserted row would make those after it
// differ too. report.rows must have been filled before, as read_rows does.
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

// Releases the handles without ending the process. Each one is set to null once closed, so a
// second call, or one on a partly filled started_program, closes nothing twice.
void close_program(started_program& program) {
    for (HANDLE* handle : {&program.process, &program.input, &program.output}) {
        if (*handle != nullptr) {
            CloseHandle(*handle);
            *handle = nullptr;
        }
    }
}

namespace {

// Shared by the ways of starting a program below. A null process in the result means failure, with
// the reason in `failure`; otherwise the caller owns the process handle. The console handles are
// left null for the caller to fill.
started_program start_process(const std::wstring& program, DWORD flags, STARTUPINFOW& startup,
                              const std::wstring& arguments = {}) {
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it has to be a modifiable string of its
    // own. The quotes keep a path with spaces together as the first argument.
    std::wstring command_line = L"\"" + program + L"\"" + arguments;
    if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                       (startup.dwFlags & STARTF_USESTDHANDLES) != 0 ? TRUE : FALSE, flags, nullptr,
                       nullptr, &startup, &process) == 0) {
        return {nullptr, nullptr, nullptr,
                L"the program cannot be started (CreateProcessW, error " +
                    std::to_wstring(GetLastError()) + L")"};
    }
    // The thread handle is not used again; closing it does not stop the thread.
    CloseHandle(process.hThread);
    return {process.hProcess, nullptr, nullptr, {}};
}

}  // namespace

// Runs the program on the console this process already has. A non-null `input` replaces the
// console as standard input and must be inheritable; it stays the caller's to close, while
// started.input still refers to the console.
started_program start_on_this_console(const std::wstring& program, HANDLE input) {
    // The TRUE makes the two console handles inheritable. They are handed to the program as its
    // standard handles, which would not be valid there otherwise.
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
    // With no process to use them, the console handles opened above would be left over, so they
    // are closed before the failure is returned.
    if (started.process == nullptr) {
        close_program(started);
    }
    return started;
}

namespace {

// The window of the console the program was started on, found by its title
// (the program's name, as it was started) among the console windows that
// are shown, this one's aside.
HWND console_window_of(const std::wstring& program) {
    wchar_t window_class[128] = {};
    // The class name is taken from this process's own console window, so the search needs no fixed
    // name. A process without a console has no such window and finds nothing.
    if (GetClassNameW(GetConsoleWindow(), window_class, 128) == 0) {
        return nullptr;
    }
    HWND window = nullptr;
    // Passing the previous window makes the search go on behind it; a null one starts it at the
    // first top-level window.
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

// This program's console attached to `started`'s, and that console opened;
// otherwise the program stopped and the failure noted.
void attach_to_program(started_program& started, DWORD id) {
    if (AttachConsole(id) == 0) {
        started.failure = L"this program cannot attach to the program's console (AttachConsole)";
    } else {
        started.input = open_console(L"CONIN$", nullptr);
        started.output = open_console(L"CONOUT$", nullptr);
        if (started.input != nullptr && started.output != nullptr) {
            return;
        }
        started.failure = L"the program's console cannot be opened (CONIN$, CONOUT$)";
    }
    TerminateProcess(started.process, 255);
    const std::wstring failure = started.failure;
    close_program(started);
    started.failure = failure;
}

}  // namespace

// Starts the program in a new console, waits until its caret shows that it has written, then moves
// this process over to that console. Afterwards this process has left its former console, and
// GetConsoleWindow gives the program's window.
started_program start_on_its_own_console(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The counts set the new console's buffer size in columns and rows, which read_window later
    // takes as its own bounds.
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
        // This wait is both the pause between two looks and the check for an early end: a program
        // that has ended will write nothing more, so the loop need not run to the limit.
        if (!written && WaitForSingleObject(started.process, look_interval_ms) == WAIT_OBJECT_0) {
            break;
        }
    }
    if (!written) {
        started.failure = L"the program wrote nothing on a window of its own within " +
                          std::to_wstring(wait_limit_ms / 1000) + L" s";
        TerminateProcess(started.process, 255);
        close_program(started);
        return started;
    }
    // The old console is given up only once the program has written; on the failure paths above
    // this process keeps it.
    FreeConsole();
    attach_to_program(started, GetProcessId(started.process));
    return started;
}

// The launcher's half of start_on_a_launchers_console: starts the program on the launcher's own
// console and waits for the caret to move. The result is the program's process id, or 0 if it did
// not start or was not seen to write. The value must become the launcher's exit code unchanged,
// because the other half reads the id from there.
int launch_and_leave(const std::wstring& program) {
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
    // Closing the handle leaves the program running, and it keeps the console alive after the
    // launcher has gone.
    CloseHandle(started.process);
    return written ? static_cast<int>(id) : 0;
}

// Runs this same executable again as a launcher in a new console, learns the program's id from the
// launcher's exit code, and attaches to the console the launcher left behind. On success `started`
// is used just like the result of start_on_its_own_console.
started_program start_on_a_launchers_console(const std::wstring& program) {
    wchar_t self[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USECOUNTCHARS;
    startup.dwXCountChars = static_cast<DWORD>(window_size.X);
    startup.dwYCountChars = static_cast<DWORD>(window_size.Y);
    started_program started{nullptr, nullptr, nullptr, {}};
    // A name that does not fit is cut and the buffer's full size, MAX_PATH + 1, is returned, so
    // any length above MAX_PATH means a truncated path.
    if (length == 0 || length > MAX_PATH) {
        started.failure = L"this program's own name is unknown (GetModuleFileNameW)";
        return started;
    }
    const started_program launcher = start_process(std::wstring(self, length), CREATE_NEW_CONSOLE,
                                                   startup, L" --launch \"" + program + L"\"");
    if (launcher.process == nullptr) {
        started.failure = launcher.failure;
        return started;
    }
    DWORD id = 0;
    // The order matters: the exit code is the program's id only after the launcher has ended, and
    // 0 is its sign of failure.
    if (WaitForSingleObject(launcher.process, wait_limit_ms) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(launcher.process, &id) == 0 || id == 0) {
        TerminateProcess(launcher.process, 255);
        started.failure = L"the launcher did not start the program and leave once it had written";
    } else {
        // The later steps need these rights: waiting for the end, asking for the exit code and the
        // id, and stopping a program that hangs.
        started.process =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
        if (started.process == nullptr) {
            started.failure = L"the program the launcher started cannot be opened (OpenProcess)";
        }
    }
    CloseHandle(launcher.process);
    if (started.process != nullptr) {
        FreeConsole();
        attach_to_program(started, id);
    }
    return started;
}

// Puts a press and a release into the console's input for each UTF-16 unit of `text`, so "12\r"
// makes six records. Enter must be given as \r. The result is true only if the console took all
// the records.
bool type_keys(HANDLE input, const std::wstring& text) {
    std::vector<INPUT_RECORD> keys;
    for (const wchar_t c : text) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.uChar.UnicodeChar = c;
        // Enter, Ctrl+Z and Ctrl+C also get their virtual key and, for the latter two, the Ctrl
        // state, so that they look like real key presses. Other characters keep virtual key 0 and
        // are carried by the character alone.
        if (c == L'\r') {
            key.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        } else if (c == L'\x1a') {
            key.Event.KeyEvent.wVirtualKeyCode = 'Z';
            key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
        } else if (c == L'\x03') {
            key.Event.KeyEvent.wVirtualKeyCode = 'C';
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

// Gives the cells left of the cursor on its row, blanks included: with the cursor in column 3
// after "A: ", the text is "A: " with its space. At column 0 nothing is read and the text is
// empty.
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

namespace {

bool same_place(COORD a, COORD b) {
    return a.X == b.X && a.Y == b.Y;
}

}  // namespace

// Waits until the text left of the cursor is exactly `prompt`, trailing space included, at a place
// other than `after`, then stores the new place there. A prompt repeated on the next row is thus
// told from the one already answered. For a first wait, pass {-1, -1}, which no cursor position
// equals.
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

namespace {

// Enter given to `window` as the keyboard gives it: a key message, which
// the console's window turns into a key event.
bool press_enter_in(HWND window) {
    // The message's LPARAM holds the repeat count in its low word and the scan code above it; bits
    // 30 and 31 mark a release. With scan code 0x1C, key_down is 0x1C0001 and key_up is
    // 0xC01C0001.
    const auto scan_code = static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    const LPARAM key_down = 1 | (scan_code << 16);
    const LPARAM key_up = key_down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return PostMessageW(window, WM_KEYDOWN, VK_RETURN, key_down) != 0 &&
           PostMessageW(window, WM_KEYUP, VK_RETURN, key_up) != 0;
}

}  // namespace

// The closing row is the only text after the last answer that ends
// elsewhere than at a row's start, so the caret standing where it ends
// tells that the program has written it.
bool finish_from_outside(started_program& started, const typed_answer& last,
                         const std::wstring& closing_row, case_report& report) {
    COORD after{-1, -1};
    std::wstring failure;
    CONSOLE_FONT_INFOEX font{};
    font.cbSize = sizeof font;
    // The window and the font width must be fetched while still attached; after FreeConsole this
    // process has no console to ask.
    HWND const window = GetConsoleWindow();
    if (!wait_for_prompt(started, last.prompt, after, failure) ||
        !type_keys(started.input, last.answer) ||
        !wait_for_prompt(started, last.prompt + last.answer, after, failure)) {
        // wait_for_prompt fills in `failure` when it gives up, so an empty one means that
        // type_keys failed.
        report.findings.push_back(failure.empty() ? L"the last answer cannot be typed" : failure);
        return false;
    }
    if (GetCurrentConsoleFontEx(started.output, FALSE, &font) == 0 || font.dwFontSize.X <= 0 ||
        window == nullptr) {
        report.findings.emplace_back(L"the window's cell width or the window is unknown");
        return false;
    }
    // The caret's expected x position in pixels, one cell per character: a closing row of 20
    // characters in a font 8 pixels wide ends at 160.
    const LONG closing_end = static_cast<LONG>(closing_row.size()) * font.dwFontSize.X;
    CloseHandle(started.input);
    CloseHandle(started.output);
    started.input = nullptr;
    started.output = nullptr;
    // From here on this process no longer holds the console open, so if the program ends, its
    // window can close just as it would for a user.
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
    // Asked again with no waiting, because the program may have ended after the last look, and
    // there would then be no console to attach to.
    const bool ended = WaitForSingleObject(started.process, 0) == WAIT_OBJECT_0;
    if (!closing_shown && !ended) {
        report.findings.push_back(L"the caret did not stand after the closing line within " +
                                  std::to_wstring(wait_limit_ms / 1000) + L" s");
        return false;
    }
    if (ended || AttachConsole(GetProcessId(started.process)) == 0) {
        report.findings.emplace_back(
            ended ? L"the program ended after the sum without the closing line: its window "
                    L"closes with it"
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

// Waits for a whole row equal to `row` once trailing blanks are gone, so `row` must have none
// itself. A failed read counts as not shown yet; the caller learns only true or false.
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

// `status` is set only when the result is true. A program that outlasts the limit is stopped, and
// the second wait gives it time to be gone before the caller goes on.
bool wait_for_end(HANDLE process, DWORD& status, std::wstring& failure) {
    if (WaitForSingleObject(process, wait_limit_ms) != WAIT_OBJECT_0) {
        TerminateProcess(process, 255);
        WaitForSingleObject(process, 5000);
        failure = L"the program did not end within " + std::to_wstring(wait_limit_ms / 1000) +
                  L" s (stopped)";
        return false;
    }
    if (GetExitCodeProcess(process, &status) == 0) {
        failure = L"the program's exit status cannot be obtained";
        return false;
    }
    return true;
}

// Blocks until the program ends or the limit stops it, so anything that needs it running must come
// before. A timeout gives one finding and no comparison of the status.
void expect_status(const started_program& program, DWORD wanted, case_report& report) {
    DWORD status = 0;
    std::wstring failure;
    if (!wait_for_end(program.process, status, failure)) {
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

// Answers in order, typing only after the matching prompt is shown, and adds the Enter itself, so
// answers are given without \r. `after` carries the last prompt's place from step to step and back
// to the caller, who can pass it on to a later wait.
bool type_answers(const started_program& program, const std::vector<typed_answer>& answers,
                  COORD& after, std::wstring& failure) {
    for (const typed_answer& step : answers) {
        if (!wait_for_prompt(program, step.prompt, after, failure)) {
            return false;
        }
        if (!type_keys(program.input, step.answer + L"\r")) {
            failure = L"the answer \"" + step.answer + L"\" cannot be typed (WriteConsoleInputW)";
            return false;
        }
    }
    return true;
}

// For a run that starts with these answers: no earlier prompt has to be told apart, and a failure
// goes straight into the report.
bool type_answers(const started_program& program, const std::vector<typed_answer>& answers,
                  case_report& report) {
    COORD after{-1, -1};
    std::wstring failure;
    if (!type_answers(program, answers, after, failure)) {
        report.findings.push_back(failure);
        return false;
    }
    return true;
}

namespace {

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

}  // namespace

// Writes a verdict per case and one for the whole, with findings and window rows only for the
// failed cases. A case passes when it has no findings. The result comes from writing the file, not
// from the verdict, so a failed run can still return true.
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
            // The bar marks where the row begins, which keeps leading blanks visible behind the
            // indent.
            text += L"    |" + visible(row) + L"\n";
        }
    }
    text += passed ? L"passed\n" : L"failed\n";
    return write_whole_file(path, to_utf8(text));
}
