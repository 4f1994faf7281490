// What the console checks share (console_text.hpp).
#include "console_text.hpp"

#include <string>
#include <vector>

#include "expected_texts.hpp"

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

bool write_whole_file(const std::wstring& path, const std::string& bytes) {
    HANDLE const file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool complete =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
        written == bytes.size();
    return CloseHandle(file) != 0 && complete;
}

std::wstring as_row(const std::string& text) {
    const std::size_t first = text.find_first_not_of('\n');
    const std::size_t last = text.find_last_not_of('\n');
    return first == std::string::npos ? std::wstring()
                                      : from_utf8(text.substr(first, last + 1 - first));
}

std::wstring cell_prompt(int first, int second) {
    return as_row(dialogue_text::cell_prompt(first, second));
}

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

HANDLE open_console(const wchar_t* name, SECURITY_ATTRIBUTES* inherited) {
    HANDLE const handle =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    inherited, OPEN_EXISTING, 0, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

BOOL WINAPI outlive_ctrl_c(DWORD /*event*/) {
    return TRUE;
}
