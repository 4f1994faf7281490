// The calls to the operating system that the standard reader and writer are
// made of, with the meaning of POSIX read and write (-1 and errno on a
// failure). The tests replace them to interrupt a call or cut a write
// short; the program never changes them.
#pragma once

#include <cstddef>

struct descriptor_calls {
    std::ptrdiff_t (*read)(int descriptor, char* buffer, std::size_t capacity);
    std::ptrdiff_t (*write)(int descriptor, const char* data, std::size_t size);
};

descriptor_calls& descriptor_calls_in_use();
