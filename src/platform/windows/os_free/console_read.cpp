// What a read of typed input from a Windows console means.
#include "platform/windows/os_free/console_read.hpp"

bool console_read_unexplained_empty(const console_read_facts& read) {
    return read.succeeded && read.units == 0 && !read.aborted && !read.control_event;
}

console_read_meaning console_read_meaning_of(const console_read_facts& read) {
    if (!read.succeeded) {
        return console_read_meaning::failed;
    }
    if (read.units > 0) {
        return console_read_meaning::units;
    }
    // The first empty read that nothing explains has unexplained_empty_before false and falls
    // through to read_again; only a second in a row ends the input. An aborted read or a control
    // event also falls through.
    if (console_read_unexplained_empty(read) && read.unexplained_empty_before) {
        return console_read_meaning::input_ended;
    }
    return console_read_meaning::read_again;
}
