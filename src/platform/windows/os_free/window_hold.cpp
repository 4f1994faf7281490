// The hold decision: a window of the program's own that a person can see,
// shown or the hidden stand-in a terminal draws for.
#include "platform/windows/os_free/window_hold.hpp"

bool window_facts_needed(const console_facts& console) {
    return console.processes == 1 && console.input_is_console && console.output_is_console &&
           console.has_window;
}

bool window_needs_holding(const console_facts& console) {
    return window_facts_needed(console) &&
           (console.window_shown || console.window_class == pseudo_console_window_class);
}
