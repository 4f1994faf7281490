// The program on a console window, read back after it ran there.
//
//     console_window_check PROGRAM CASE REPORT
//
// Started on a console of its own (wineconsole opens a window for it), this
// writes a line on that console, runs PROGRAM on the same console with the
// answers of a 2×2 run (CASE.in, an end-to-end case) piped into its standard
// input, waits for it, and reads the window back cell by cell. Checked: the
// earlier line is gone, no escape character is shown, the banner is on the
// first row, the letters and the sum show right, the window holds the run's
// output (CASE.out) from its first row and nothing else, and the status is
// CASE.status. What was found, and the window's rows, go to REPORT (UTF-8),
// which ends with "passed" or "failed"; the exit status is 0 or 1 likewise.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Written before the program starts; a cleared window no longer shows it.
constexpr wchar_t earlier_line[] = L"Línea escrita en la consola antes del programa";
// Long enough for the program's first start in a fresh Wine session.
constexpr DWORD run_limit_ms = 30000;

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
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    return true;
}

// What was wrong, one finding a line, and the window's rows.
struct window_report {
    std::vector<std::wstring> findings;
    std::vector<std::wstring> rows;
};

struct program_run {
    bool ended;
    DWORD status;
    std::wstring failure;  // why it did not end, empty when it did
};

// Runs `program` on this console (its output and errors go there), with
// `answers` waiting in the pipe that is its standard input, and stops it
// if it has not ended within the limit.
program_run run_on_console(const std::wstring& program, const std::string& answers) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE answers_read = nullptr;
    HANDLE answers_write = nullptr;
    if (CreatePipe(&answers_read, &answers_write, &inherited,
                   static_cast<DWORD>(answers.size() + 4096)) == 0) {
        return {false, 0, L"no pipe for the answers (CreatePipe)"};
    }
    SetHandleInformation(answers_write, HANDLE_FLAG_INHERIT, 0);
    DWORD written = 0;
    const bool answers_written =
        WriteFile(answers_write, answers.data(), static_cast<DWORD>(answers.size()), &written,
                  nullptr) != 0 &&
        written == answers.size();
    CloseHandle(answers_write);  // the program then reads to the end of its input
    HANDLE const console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    if (!answers_written || console == INVALID_HANDLE_VALUE) {
        CloseHandle(answers_read);
        return {false, 0, L"the answers or the console cannot be handed to the program"};
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = answers_read;
    startup.hStdOutput = console;
    startup.hStdError = console;
    PROCESS_INFORMATION process{};
    std::wstring command_line = L"\"" + program + L"\"";
    const bool started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process) != 0;
    CloseHandle(answers_read);
    CloseHandle(console);
    if (!started) {
        return {false, 0,
                L"the program cannot be started (CreateProcessW, error " +
                    std::to_wstring(GetLastError()) + L")"};
    }
    CloseHandle(process.hThread);
    program_run run{true, 0, {}};
    if (WaitForSingleObject(process.hProcess, run_limit_ms) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 255);
        WaitForSingleObject(process.hProcess, 5000);
        run = {false, 0,
               L"the program did not end within " + std::to_wstring(run_limit_ms / 1000) +
                   L" s (stopped)"};
    } else if (GetExitCodeProcess(process.hProcess, &run.status) == 0) {
        run = {false, 0, L"the program's exit status cannot be obtained"};
    }
    CloseHandle(process.hProcess);
    return run;
}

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

std::wstring difference(std::size_t line, const std::wstring& shown, const std::wstring& wanted) {
    return L"row " + std::to_wstring(line) + L" shows \"" + shown +
           L"\" where the run's output has \"" + wanted + L"\"";
}

// What the window shows that it should not, one finding a line; none when
// it shows the run's output and nothing else.
void examine_window(const std::vector<std::wstring>& expected, window_report& report) {
    const std::vector<std::wstring>& rows = report.rows;
    std::vector<std::wstring>& findings = report.findings;
    for (std::size_t line = 0; line < rows.size(); ++line) {
        if (rows[line].find(earlier_line) != std::wstring::npos) {
            findings.push_back(L"the line written before the program is still on row " +
                               std::to_wstring(line) + L": the window was not cleared");
        }
        const std::size_t escape = rows[line].find(L'\x1b');
        if (escape != std::wstring::npos) {
            findings.push_back(L"an escape character is shown on row " + std::to_wstring(line) +
                               L", column " + std::to_wstring(escape) +
                               L": control sequences reached the window as text");
        }
    }
    const std::wstring first_row = rows.empty() ? L"" : rows.front();
    if (first_row != L"KALMERIDO") {
        findings.push_back(L"the first row is \"" + first_row + L"\", not the banner KALMERIDO");
    }
    const std::wstring heading_of_a = L"Por favor, vaya introduciendo números para la matriz A.";
    if (find_rows(rows, {heading_of_a}) == rows.size()) {
        findings.push_back(L"no row reads \"" + heading_of_a + L"\" (the letters are not right)");
    }
    if (find_rows(rows, {L"SUMA:", L" 6  8", L" 10  12"}) == rows.size()) {
        findings.push_back(L"the sum (SUMA: 6 8, 10 12) is not on the window");
    }
    for (std::size_t line = 0; line < rows.size() || line < expected.size(); ++line) {
        const std::wstring shown = line < rows.size() ? rows[line] : L"";
        const std::wstring wanted = line < expected.size() ? expected[line] : L"";
        if (shown != wanted) {
            findings.push_back(difference(line, shown, wanted));
            break;
        }
    }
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

bool write_report(const wchar_t* path, const window_report& report) {
    std::wstring text;
    for (const std::wstring& finding : report.findings) {
        text += finding;
        text += L"\n";
    }
    text += L"the window's rows:\n";
    for (const std::wstring& row : report.rows) {
        text += L"|";
        text += visible(row);
        text += L"\n";
    }
    text += report.findings.empty() ? L"passed\n" : L"failed\n";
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
    if (argc != 4) {
        (void)std::fputs("usage: console_window_check PROGRAM CASE REPORT\n", stderr);
        return 2;
    }
    const std::wstring program = argv[1];
    const std::wstring case_path = argv[2];

    window_report report;
    std::vector<std::wstring>& findings = report.findings;
    std::string answers;
    std::string expected_output;
    std::string expected_status;
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!read_whole_file(case_path + L".in", answers) ||
        !read_whole_file(case_path + L".out", expected_output) ||
        !read_whole_file(case_path + L".status", expected_status)) {
        findings.push_back(L"the case " + case_path + L" (.in, .out, .status) cannot be read");
    } else if (GetConsoleMode(console, &mode) == 0) {
        findings.emplace_back(L"standard output is no console: wineconsole opened no window");
    } else {
        const std::wstring line = std::wstring(earlier_line) + L"\n";
        DWORD shown = 0;
        WriteConsoleW(console, line.data(), static_cast<DWORD>(line.size()), &shown, nullptr);
        const program_run run = run_on_console(program, answers);
        const std::wstring status_wanted = first_line(from_utf8(expected_status));
        if (!run.ended) {
            findings.push_back(run.failure);
        } else if (std::to_wstring(run.status) != status_wanted) {
            findings.push_back(L"the program ended with status " + std::to_wstring(run.status) +
                               L", not " + status_wanted);
        }
        std::wstring failure;
        if (read_window(console, report.rows, failure)) {
            examine_window(lines_of(from_utf8(expected_output)), report);
        } else {
            findings.push_back(failure);
        }
    }
    if (!write_report(argv[3], report)) {
        return 2;
    }
    return findings.empty() ? 0 : 1;
}
