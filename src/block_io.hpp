// The two block transfers the buffered streams run over: the platform
// provides them for standard input and output, the tests provide them over
// memory.
#pragma once

#include <cstddef>

// Writes all `size` bytes or reports false.
using block_writer = bool (*)(void* context, const char* data, std::size_t size);

// Reads up to `capacity` bytes; 0 at the end of input, negative on an error.
using block_reader = std::ptrdiff_t (*)(void* context, char* buffer, std::size_t capacity);
