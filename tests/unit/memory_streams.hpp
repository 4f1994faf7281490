// Text input and output over memory, for driving the dialogues in tests.
#pragma once

#include <string>
#include <string_view>

#include "text_io.hpp"

// Output whose every written block is appended to `written`.
struct memory_output {
    std::string written;
    char buffer[64];
    text_output out;
};

inline bool append_block(void* context, const char* data, std::size_t size) {
    static_cast<std::string*>(context)->append(data, size);
    return true;
}

inline void open_memory_output(memory_output& sink) {
    sink.out = text_output{append_block, &sink.written, sink.buffer, sizeof sink.buffer, 0, false};
}

// Input served `chunk` bytes per read (0: as much as fits), with `sink`
// flushed before every read.
struct memory_streams {
    memory_source source;
    char input_buffer[64];
    text_input in;
    memory_output sink;
};

inline void open_memory_streams(memory_streams& streams, std::string_view input,
                                std::size_t chunk = 0) {
    streams.source = memory_source{input, 0, chunk};
    open_memory_output(streams.sink);
    streams.in = memory_input(streams.source, streams.input_buffer, sizeof streams.input_buffer,
                              &streams.sink.out);
}

// What the input still holds: the unread bytes in the buffer and in the source.
inline std::string unread(const memory_streams& streams) {
    std::string rest(streams.in.buffer + streams.in.next, streams.in.end - streams.in.next);
    rest.append(streams.source.bytes.substr(streams.source.position));
    return rest;
}

// Everything written so far, pending bytes included.
inline std::string written(memory_streams& streams) {
    flush_output(streams.sink.out);
    return streams.sink.written;
}
