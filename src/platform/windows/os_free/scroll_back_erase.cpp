// Whether the clear also erases a terminal's scroll-back: only on a pseudo
// console that takes terminal sequences.
#include "platform/windows/os_free/scroll_back_erase.hpp"

#include "platform/windows/os_free/window_hold.hpp"

bool scroll_back_erase_may_apply(const scroll_back_facts& console) {
    return console.window_class == pseudo_console_window_class;
}

bool scroll_back_erase_wanted(const scroll_back_facts& console) {
    return scroll_back_erase_may_apply(console) && console.terminal_sequences_taken;
}
