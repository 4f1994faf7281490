// Windows: standard input and output that are no console (files, pipes,
// NUL) read and written through the C runtime's descriptors 0 and 1, byte
// for byte, in the runtime's text mode: a newline goes out as carriage
// return and newline, and comes in as one newline.
#include "platform_windows_shared.hpp"

#include <io.h>

#include <cerrno>

#include "descriptor_loops.hpp"
#include "platform.hpp"

namespace {

// The runtime counts the bytes of one read or write in unsigned int; blocks
// stay well below that.
constexpr std::size_t largest_descriptor_block = std::size_t{1} << 30;

std::size_t descriptor_block(std::size_t size) {
    return size < largest_descriptor_block ? size : largest_descriptor_block;
}

std::ptrdiff_t runtime_read(int descriptor, char* buffer, std::size_t capacity) {
    return _read(descriptor, buffer, static_cast<unsigned>(descriptor_block(capacity)));
}

std::ptrdiff_t runtime_write(int descriptor, const char* data, std::size_t size) {
    return _write(descriptor, data, static_cast<unsigned>(descriptor_block(size)));
}

descriptor_calls calls{runtime_read, runtime_write};

// Windows descriptors take no O_NONBLOCK: a call is made again only when a
// signal interrupted it.
bool call_again() {
    return errno == EINTR;
}

}  // namespace

bool write_descriptor_output(void* /*context*/, const char* data, std::size_t size) {
    return write_every_byte(calls, 1, data, size, call_again);
}

std::ptrdiff_t read_descriptor_input(void* /*context*/, char* buffer, std::size_t capacity) {
    return read_some_bytes(calls, 0, buffer, capacity, call_again);
}

descriptor_calls& descriptor_calls_in_use() {
    return calls;
}
