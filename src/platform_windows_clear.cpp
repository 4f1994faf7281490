// Windows: the console's screen cleared through the console's own
// interface, as the system's own clear command does: blanks in the current
// colours over the whole screen buffer, then the cursor to the top left.
// Every console takes this, one that takes control sequences too. The
// reverse is not true: a console may accept ENABLE_VIRTUAL_TERMINAL_PROCESSING
// and still show the sequences as text (Wine's console window does), so none
// is written. No command processor is run.
#include "platform_windows_shared.hpp"

void clear_console(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) {
        return;
    }
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origin{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(console, L' ', cells, origin, &done);
    FillConsoleOutputAttribute(console, info.wAttributes, cells, origin, &done);
    SetConsoleCursorPosition(console, origin);
}
