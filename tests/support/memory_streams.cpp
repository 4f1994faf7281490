// Streams over memory: a reader serving a string in chunks, a writer
// appending to one.
#include "memory_streams.hpp"

#include <cstring>

std::ptrdiff_t read_memory(void* source_of_bytes, char* buffer, std::size_t capacity) {
    auto& source = *static_cast<memory_source*>(source_of_bytes);
    std::size_t size = source.bytes.size() - source.position;
    if (size > capacity) {
        size = capacity;
    }
    if (source.chunk != 0 && size > source.chunk) {
        size = source.chunk;
    }
    std::memcpy(buffer, source.bytes.data() + source.position, size);
    source.position += size;
    return static_cast<std::ptrdiff_t>(size);
}

bool append_to_string(void* text, const char* data, std::size_t size) {
    static_cast<std::string*>(text)->append(data, size);
    return true;
}

text_input memory_input(memory_source& source, char* buffer, std::size_t capacity,
                        text_output* pending_output) {
    return input_through(read_memory, &source, buffer, capacity, pending_output);
}

void open_memory_output(memory_output& sink) {
    sink.out = output_through(append_to_string, &sink.written, sink.buffer);
}

void open_memory_streams(memory_streams& streams, std::string_view input, std::size_t chunk) {
    streams.source = memory_source{input, 0, chunk};
    open_memory_output(streams.sink);
    streams.in = memory_input(streams.source, streams.input_buffer, sizeof streams.input_buffer,
                              &streams.sink.out);
}

std::string unread(const memory_streams& streams) {
    std::string rest(unread_input(streams.in));
    rest.append(streams.source.bytes.substr(streams.source.position));
    return rest;
}

std::string written(memory_streams& streams) {
    flush_output(streams.sink.out);
    return streams.sink.written;
}
