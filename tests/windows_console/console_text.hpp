// What the three console checks (console_window, console_ends and
// pseudo_console) share: the limits of their waits, UTF-8 and UTF-16,
// whole files, the program's texts as a window shows them, the answers of a
// 2×2 run, and this console's own handles.
#pragma once

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>
#include <vector>

// Long enough for the program's first start in a fresh Wine session on a
// small machine busy with other tests.
constexpr DWORD wait_limit_ms = 90000;
// How often a wait looks at the window (or the VT stream) again.
constexpr DWORD look_interval_ms = 20;

std::wstring from_utf8(const std::string& utf8);
std::string to_utf8(const std::wstring& wide);

bool read_whole_file(const std::wstring& path, std::string& bytes);
bool write_whole_file(const std::wstring& path, const std::string& bytes);

// A text of the program as a row of the window shows it: without the
// newlines around it. The texts are the tests' copy (expected_texts.hpp).
std::wstring as_row(const std::string& text);

// A cell's prompt as the window shows it.
std::wstring cell_prompt(int first, int second);

// One prompt of a dialogue and the answer typed at it (Enter added).
struct typed_answer {
    std::wstring prompt;
    std::wstring answer;
};

// The cells of a 2×2 run, 1 to 8, at their prompts: A's as (row, column),
// B's as (column, row).
std::vector<typed_answer> cells_of_2x2();

// CONIN$ or CONOUT$: this process's console's input or screen; null when
// it cannot be opened.
HANDLE open_console(const wchar_t* name, SECURITY_ATTRIBUTES* inherited);

// Every process on the console gets Ctrl+C, and a check must outlive the
// program to look at the console afterwards. A handler, not
// SetConsoleCtrlHandler(nullptr, TRUE): the program would inherit that.
BOOL WINAPI outlive_ctrl_c(DWORD event);
