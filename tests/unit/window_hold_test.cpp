// The hold decision, one row for each way the program can be started, as
// it stands once the sum is shown.
#include "platform/windows/os_free/window_hold.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

constexpr std::u16string_view classic = u"ConsoleWindowClass";
constexpr std::u16string_view pseudo = u"PseudoConsoleWindow";
constexpr std::u16string_view wine = u"WineConsoleClass";

struct hold_case {
    const char* start;
    console_facts console;
    bool held;
};

// What each start shows the program, and whether its window is held. Where
// a row was seen under Wine, the comment says so; the others rest on the
// sources named.
const hold_case hold_cases[] = {
    // A double click in Explorer on Windows 10: a new console for the
    // program alone (Microsoft's "Creation of a Console"; GetConsoleProcessList
    // lists every process attached), in conhost's window, shown. Seen under
    // Wine as well, where CREATE_NEW_CONSOLE gives wineconsole's window
    // (class WineConsoleClass, shown).
    {"classic window of its own", {1, true, true, true, true, classic}, true},
    // A launcher (a menu, a file manager's helper) that starts the program
    // on its own console and leaves at once: two processes at start, the
    // program alone by the time the sum is shown (GetConsoleProcessList
    // counts the processes attached when it is called), and the console
    // closes with it. Seen under Wine, with a launcher that left once the
    // program had written: held until Enter.
    {"a launcher that left", {1, true, true, true, true, classic}, true},
    // A parent that waits for the program: `cmd /c` running a double-clicked
    // .bat file or a shortcut to one, a package manager's shim. It is still
    // on the console at the end (GetConsoleProcessList) and closes the
    // window itself afterwards, which no count tells from an interactive
    // cmd: not held (the README says to end the .bat file with `pause`).
    {"a waiting parent (cmd /c from a .bat)", {2, true, true, true, true, classic}, false},
    // CreateProcess with STARTF_USESHOWWINDOW and SW_HIDE: a console of its
    // own whose classic window stays hidden (Microsoft's GetConsoleWindow,
    // IsWindowVisible); no one can read what it holds.
    {"a classic window started hidden (SW_HIDE)", {1, true, true, true, false, classic}, false},
    // A double click on Windows 11 with Windows Terminal as the default
    // terminal: OpenConsole is the console's server, not a process on it
    // (microsoft/terminal src/server/ProcessList.cpp); GetConsoleWindow gives
    // a stand-in of class PseudoConsoleWindow created without WS_VISIBLE
    // (src/interactivity/base/InteractivityFactory.cpp, src/host/getset.cpp).
    {"Windows Terminal, stand-in hidden", {1, true, true, true, false, pseudo}, true},
    // The same, once Windows Terminal 1.14 or later has shown the stand-in
    // (ConptyShowHidePseudoConsole; src/host/PtySignalInputThread.cpp).
    {"Windows Terminal, stand-in shown", {1, true, true, true, true, pseudo}, true},
    // A program given as a terminal's command line, with no shell: a person
    // is at that terminal, and closing it sends CTRL_CLOSE_EVENT
    // (Microsoft's HandlerRoutine and ClosePseudoConsole pages), so nothing
    // waits unseen.
    {"pseudo console, no shell", {1, true, true, true, false, pseudo}, true},
    // Typed in cmd or PowerShell: the shell is on the console too
    // (GetConsoleProcessList). Seen under Wine: the typed runs on a shared
    // console end right after the sum.
    {"cmd in a classic window", {2, true, true, true, true, classic}, false},
    {"PowerShell in Windows Terminal", {2, true, true, true, false, pseudo}, false},
    // CREATE_NO_WINDOW: a console with no window, GetConsoleWindow gives
    // none (Microsoft's "Process Creation Flags").
    {"CREATE_NO_WINDOW", {1, true, true, false, false, {}}, false},
    // DETACHED_PROCESS or a GUI parent's handles: no console, so
    // GetConsoleProcessList gives 0 and no handle has a console mode.
    {"no console", {0, false, false, false, false, {}}, false},
    // Wine on a Unix terminal: its console has a hidden window of Wine's own
    // class (Wine's programs/conhost/window.c), and outlives the program.
    // Seen under Wine: the run on a terminal ends right after the sum.
    {"Wine's console of a Unix terminal", {1, true, true, true, false, wine}, false},
    // `start "" matrix_sum.exe < answers.txt` from cmd: a console and window
    // of its own, but the answers come from the file; the program reads its
    // standard input only, so it has nothing to wait on there.
    {"classic window, standard input a file", {1, false, true, true, true, classic}, false},
    {"pseudo console, standard input a file", {1, false, true, true, false, pseudo}, false},
    // Output to a file or pipe: the window shows nothing of the run.
    {"classic window, standard output a file", {1, true, false, true, true, classic}, false},
    {"pseudo console, standard output a pipe", {1, true, false, true, false, pseudo}, false},
};

TEST(ConsoleHold, HoldsOnlyAWindowOfItsOwnThatAPersonSees) {
    for (const hold_case& row : hold_cases) {
        SCOPED_TRACE(row.start);
        EXPECT_EQ(window_needs_holding(row.console), row.held);
    }
}

}  // namespace
