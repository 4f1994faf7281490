// Text input and output over memory, for driving the dialogues in the tests,
// the fuzz target and the microbenchmarks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text_io.hpp"

// Input that reads from `source` `chunk` bytes at a time (0: as much as
// fits); small chunks cut answers at every boundary. `source` must outlive
// the input.
struct memory_source {
    std::string_view bytes;
    std::size_t position;
    std::size_t chunk;
};
// The reader of memory_input, whose context is a memory_source.
std::ptrdiff_t read_memory(void* source_of_bytes, char* buffer, std::size_t capacity);
text_input memory_input(memory_source& source, char* buffer, std::size_t capacity,
                        text_output* pending_output);

// The writer that appends every block to the std::string its context
// points at.
bool append_to_string(void* text, const char* data, std::size_t size);

// Output whose every written block is appended to `written`.
struct memory_output {
    std::string written;
    char buffer[least_output_capacity];
    text_output out;
};

void open_memory_output(memory_output& sink);

// Input served `chunk` bytes per read (0: as much as fits), with `sink`
// flushed before every read.
struct memory_streams {
    memory_source source;
    char input_buffer[64];
    text_input in;
    memory_output sink;
};

void open_memory_streams(memory_streams& streams, std::string_view input, std::size_t chunk = 0);

// What the input still holds: the unread bytes in the buffer and in the source.
std::string unread(const memory_streams& streams);

// Everything written so far, pending bytes included.
std::string written(memory_streams& streams);
