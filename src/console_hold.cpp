// The hold decision: a window of the program's own that a person can see,
// shown or the hidden stand-in a terminal draws for.
#include "console_hold.hpp"

namespace {

// The window that a pseudo console gives GetConsoleWindow: created hidden,
// and shown, if ever, by the terminal after the program has started.
constexpr std::u16string_view pseudo_console_window = u"PseudoConsoleWindow";

}  // namespace

bool console_window_matters(const console_at_start& console) {
    return console.processes == 1 && console.input_is_console && console.output_is_console &&
           console.has_window;
}

bool holds_console_window(const console_at_start& console) {
    return console_window_matters(console) &&
           (console.window_shown || console.window_class == pseudo_console_window);
}
