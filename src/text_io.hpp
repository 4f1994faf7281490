// Buffered text input and output over block transfers (the standard
// streams, or memory in the tests).
//
// Output is collected in the caller's buffer and written in blocks. Input is
// read in blocks into the caller's buffer; before every read that may wait,
// everything pending on the linked output is written out, so a prompt is on
// the screen (or in the pipe) before its answer is awaited.
//
// Nothing here allocates, throws or looks at the locale. A failed write is
// remembered in `failed`; later writes are dropped, so callers check it at
// the points where the dialogue would go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "block_io.hpp"

struct text_output {
    block_writer write_block;
    void* context;
    char* buffer;
    std::size_t capacity;
    std::size_t used;
    bool failed;
};

struct text_input {
    block_reader read_block;
    void* context;
    char* buffer;
    std::size_t capacity;
    std::size_t next;             // first unread byte
    std::size_t end;              // one past the last byte read
    bool ended;                   // the end of input (or a read error) has been met
    text_output* pending_output;  // written out before every read; may be null
};

// Streams with empty buffers over `writer` and `reader`, which are called
// with `context`.
text_output output_through(block_writer writer, void* context, char* buffer, std::size_t capacity);
text_input input_through(block_reader reader, void* context, char* buffer, std::size_t capacity,
                         text_output* pending_output);

// Writes everything pending. Returns false once any write has failed.
bool flush_output(text_output& out);

void write_bytes(text_output& out, const char* data, std::size_t size);
inline void write_text(text_output& out, std::string_view text) {
    write_bytes(out, text.data(), text.size());
}
// Signed decimal, no padding, no leading zeros (as "%d" writes it).
void write_decimal(text_output& out, std::int64_t value);

// Formatting in place, for text assembled from many small parts: when
// output_room returns a pointer, up to `size` bytes may be placed there and
// handed over with commit_output. It returns null when fewer bytes are free
// or a write has failed; the caller then falls back on write_bytes.
inline char* output_room(text_output& out, std::size_t size) {
    return !out.failed && out.capacity - out.used >= size ? out.buffer + out.used : nullptr;
}
inline void commit_output(text_output& out, const char* end) {
    out.used = static_cast<std::size_t>(end - out.buffer);
}

// Makes unread bytes available. Before reading it writes out the pending
// output; returns false at the end of input (`ended` is then set) or when the
// pending output could not be written (nothing is read then).
bool refill_input(text_input& in);
