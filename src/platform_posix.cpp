// POSIX: UTF-8 needs nothing from the program, the screen is cleared by the
// terminal's own control sequences, and the standard streams are descriptors
// 0 and 1.
#include <unistd.h>

#include <cerrno>

#include "platform.hpp"

namespace {

std::ptrdiff_t system_read(int descriptor, char* buffer, std::size_t capacity) {
    return read(descriptor, buffer, capacity);
}

std::ptrdiff_t system_write(int descriptor, const char* data, std::size_t size) {
    return write(descriptor, data, size);
}

descriptor_calls calls{system_read, system_write};

// A write may take fewer bytes than it was given (a pipe, a signal); the
// rest is written again until all are out.
bool write_standard_output(void* /*context*/, const char* data, std::size_t size) {
    while (size > 0) {
        const std::ptrdiff_t written = calls.write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::ptrdiff_t read_standard_input(void* /*context*/, char* buffer, std::size_t capacity) {
    for (;;) {
        const std::ptrdiff_t got = calls.read(STDIN_FILENO, buffer, capacity);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

}  // namespace

void prepare_console() {
    if (isatty(STDOUT_FILENO) == 0) {
        return;
    }
    // Cursor home, erase the screen, erase the scroll-back.
    static constexpr char clear_screen[] = "\x1b[H\x1b[2J\x1b[3J";
    // The clear is a courtesy: a terminal that takes it only in part leaves
    // the dialogue as readable as before, so the result is not examined.
    [[maybe_unused]] const auto written =
        write(STDOUT_FILENO, clear_screen, sizeof clear_screen - 1);
}

// A terminal shows the UTF-8 bytes written to it as they are.
block_writer standard_output_writer() {
    return write_standard_output;
}

block_reader standard_input_reader() {
    return read_standard_input;
}

descriptor_calls& descriptor_calls_in_use() {
    return calls;
}
