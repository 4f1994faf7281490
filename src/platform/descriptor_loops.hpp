// The loops that make the standard reader and writer out of single calls,
// for the POSIX streams and the Windows runtime's descriptors alike: a write
// is made again with what is left until every byte is out, and a failed
// call is made again whenever `call_again` says so, which is each
// platform's reading of errno (interrupted by a signal; on POSIX also not
// ready yet, after waiting until it is). A write that moves no byte of a
// block that is not empty has failed: made again, it would most likely do
// the same for ever.
#pragma once

#include <cstddef>

#include "platform/descriptor_calls.hpp"

template <typename CallAgain>
bool write_every_byte(const descriptor_calls& calls, int descriptor, const char* data,
                      std::size_t size, CallAgain call_again) {
    while (size > 0) {
        const std::ptrdiff_t written = calls.write(descriptor, data, size);
        if (written < 0) {
            if (call_again()) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

template <typename CallAgain>
std::ptrdiff_t read_some_bytes(const descriptor_calls& calls, int descriptor, char* buffer,
                               std::size_t capacity, CallAgain call_again) {
    for (;;) {
        const std::ptrdiff_t got = calls.read(descriptor, buffer, capacity);
        if (got >= 0 || !call_again()) {
            return got;
        }
    }
}
