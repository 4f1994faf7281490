// Buffered text input and output over block transfers (the standard
// streams, or memory in the tests).
//
// Output is collected in the caller's buffer and written in blocks. Input is
// read in blocks into the caller's buffer; before every read that may wait,
// everything pending on the linked output is written out, so a prompt is on
// the screen (or in the pipe) before its answer is awaited.
//
// Text enters the output buffer one way: reserve_output gives room for it,
// the caller places it there and commit_output hands it over. Only this unit
// knows how full the buffer is and whether a write has failed.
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

// The least output buffer: room for the longest text placed in one piece
// (a cell prompt, see matrix_dialogue.cpp), with some to spare.
constexpr std::size_t least_output_capacity = 128;

// Streams with empty buffers over `writer` and `reader`, which are called
// with `context`. An output buffer is an array of at least
// least_output_capacity bytes, which the compiler checks.
template <std::size_t Capacity>
text_output output_through(block_writer writer, void* context, char (&buffer)[Capacity]) {
    static_assert(Capacity >= least_output_capacity, "an output buffer below the least capacity");
    return text_output{writer, context, buffer, Capacity, 0, false};
}
text_input input_through(block_reader reader, void* context, char* buffer, std::size_t capacity,
                         text_output* pending_output);

// Writes everything pending. Returns false once any write has failed.
bool flush_output(text_output& out);

// True once a write has failed; everything written since was dropped.
inline bool output_has_failed(const text_output& out) {
    return out.failed;
}

void write_bytes(text_output& out, const char* data, std::size_t size);
inline void write_text(text_output& out, std::string_view text) {
    write_bytes(out, text.data(), text.size());
}
// Signed decimal, no padding, no leading zeros (as "%d" writes it).
void write_decimal(text_output& out, std::int64_t value);

// Room for `size` bytes after the pending output, where text is placed and
// then handed over with commit_output (up to where it ends). When fewer
// bytes are free, what is pending is written out first. Room is given for
// any size up to the buffer's capacity, so always up to
// least_output_capacity; null only for a larger size. Once a write has
// failed, what is placed is dropped.
char* reserve_output_after_writing_out(text_output& out, std::size_t size);
inline char* reserve_output(text_output& out, std::size_t size) {
    if (out.capacity - out.used >= size) {
        return out.buffer + out.used;
    }
    return reserve_output_after_writing_out(out, size);
}
inline void commit_output(text_output& out, const char* end) {
    out.used = static_cast<std::size_t>(end - out.buffer);
}

// True once the output linked to `in` (written out before every read) has
// failed: the dialogue is over, whatever is read.
inline bool linked_output_failed(const text_input& in) {
    return in.pending_output != nullptr && output_has_failed(*in.pending_output);
}

// Makes unread bytes available. Before reading it writes out the pending
// output; returns false at the end of input (`ended` is then set) or when the
// pending output could not be written (nothing is read then).
bool refill_input(text_input& in);
