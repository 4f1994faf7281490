// Whether the clear at start also erases a terminal's scroll-back, one row
// for each console the program can be shown on.
#include "platform/windows/os_free/scroll_back_erase.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

constexpr std::u16string_view classic = u"ConsoleWindowClass";
constexpr std::u16string_view pseudo = u"PseudoConsoleWindow";
constexpr std::u16string_view wine = u"WineConsoleClass";

struct erase_case {
    const char* console;
    scroll_back_facts facts;  // window class, terminal sequences taken
    bool may_apply;
    bool wanted;
};

// Where a row was seen under Wine, the comment says so; the others rest on
// the sources named in scroll_back_erase.hpp.
const erase_case erase_cases[] = {
    // Windows Terminal or any other terminal on a pseudo console: the
    // sequence passes through to the terminal, which erases its scroll-back.
    {"a pseudo console that takes sequences", {pseudo, true}, true, true},
    // A pseudo console too old to take the output mode: no sequence.
    {"a pseudo console that refuses them", {pseudo, false}, true, false},
    // The classic console window (conhost): the blanks over its whole
    // buffer already leave nothing to scroll back to; the mode is not even
    // tried.
    {"classic window", {classic, true}, false, false},
    // Wine's console window, and the hidden one of Wine's pseudo console
    // and Unix-terminal console: Wine's window shows such a sequence as
    // text (seen under Wine), so none is written, whatever the mode says.
    {"Wine's console", {wine, true}, false, false},
    // No window at all (CREATE_NO_WINDOW): no terminal to tell.
    {"no window", {{}, true}, false, false},
};

TEST(ScrollBackErase, OnlyAPseudoConsoleThatTakesSequencesIsSentTheErase) {
    for (const erase_case& row : erase_cases) {
        SCOPED_TRACE(row.console);
        EXPECT_EQ(scroll_back_erase_may_apply(row.facts), row.may_apply);
        EXPECT_EQ(scroll_back_erase_wanted(row.facts), row.wanted);
    }
}

}  // namespace
