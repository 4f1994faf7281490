// Windows: a console window of the program's own, held open at the end.
// Windows closes a console, window and all, when the last program on it
// ends: opened for this program alone (a double click, a shortcut, `start`,
// or a launcher that has left it since), the sum would vanish before it
// could be read.
#include "platform/windows/windows_console.hpp"

#include <cstring>

#include "platform/platform.hpp"
#include "platform/windows/os_free/window_hold.hpp"

namespace {

// What the start showed that the end still needs: where the standard
// handles were.
console_facts facts_at_start{};

// Through void (*)(), the one pointer type that any function pointer is
// cast to and from without a warning.
template <typename Function>
Function user32_function(HMODULE user32, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

}  // namespace

// User32 is loaded only here, for a console with a window: the runs whose
// output is a file or a pipe never load it. It is one of the system's known DLLs, which
// are only ever loaded from the system's own folder.
console_window_look look_at_console_window(HWND window, char16_t (&class_name)[class_name_room]) {
    console_window_look look{};
    HMODULE const user32 = window != nullptr ? LoadLibraryW(L"user32.dll") : nullptr;
    if (user32 == nullptr) {
        return look;
    }
    const auto visible = user32_function<BOOL(WINAPI*)(HWND)>(user32, "IsWindowVisible");
    const auto get_class =
        user32_function<int(WINAPI*)(HWND, LPWSTR, int)>(user32, "GetClassNameW");
    look.shown = visible != nullptr && visible(window) != 0;
    wchar_t name[class_name_room];
    const int length = get_class != nullptr ? get_class(window, name, class_name_room) : 0;
    for (int i = 0; i < length; ++i) {
        class_name[i] = static_cast<char16_t>(name[i]);
    }
    look.window_class = {class_name, length > 0 ? static_cast<std::size_t>(length) : 0};
    return look;
}

namespace {

// Whether the console closes with the program, looked at once everything
// else is shown. A console that a command processor, a terminal or any
// other program shares lists them too (GetConsoleProcessList lists every
// process attached at that moment), so two entries tell one from more (the
// count returned is the whole number, whatever the room; 0 without a
// console). Looked at the end, not at start: a launcher that started the
// program on its console and left has gone by now, and a person then holds
// the only window. So whatever attaches to the console counts as someone
// still there: a test that types into the program's console or reads it by
// attaching must have left it before the program gets here (type the last
// answer through the window), or the window is not held for it.
bool console_closes_with_program() {
    console_facts console = facts_at_start;
    DWORD processes[2];
    console.processes = GetConsoleProcessList(processes, 2);
    HWND const window = GetConsoleWindow();
    console.has_window = window != nullptr;
    char16_t class_name[class_name_room];
    if (window_facts_needed(console)) {
        const console_window_look look = look_at_console_window(window, class_name);
        console.window_shown = look.shown;
        console.window_class = look.window_class;
    }
    return window_needs_holding(console);
}

}  // namespace

void note_standard_handles() {
    facts_at_start.input_is_console = is_console(GetStdHandle(STD_INPUT_HANDLE));
    facts_at_start.output_is_console = is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

void hold_console_window(std::string_view closing_text) {
    if (!console_closes_with_program()) {
        return;
    }
    if (!show_on_console(nullptr, closing_text.data(), closing_text.size())) {
        return;  // nothing can be seen there: nothing to wait for
    }
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    forget_typed_input();
    char line[256];
    for (;;) {
        const std::ptrdiff_t got = read_console(nullptr, line, sizeof line);
        if (got <= 0 || std::memchr(line, '\n', static_cast<std::size_t>(got)) != nullptr) {
            return;
        }
    }
}
