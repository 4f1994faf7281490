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
// knows how full the buffer is and whether a write has failed; the streams'
// fields are its own, and everyone else goes through the calls below.
//
// Nothing here allocates, throws or looks at the locale. A failed write is
// remembered; later writes are dropped, and the reader reports the failure
// (linked_output_failed), so the dialogue ends at its next answer.
#pragma once

#include <cstddef>
#include <string_view>

#include "block_io.hpp"

// Each stream's state is text_io's alone (the private part, as in Lua's
// lzio). The edges of what is pending and of what is unread are kept as
// pointers: the room checks and commits of the dialogue's loops then need
// no sum with the buffer's start.
struct text_output {
    // The writer, the buffer and what of it is pending, and whether a write
    // has failed.
    struct buffer_state {
        block_writer write_block;
        void* context;
        char* buffer;
        char* pending_end;  // the first byte after the pending output
        char* limit;        // one past the buffer's last byte
        bool failed;
    };
    buffer_state buffered;
};

struct text_input {
    // The reader, the buffer and what of it is unread, whether the input has
    // ended, and the output written out before every read.
    struct buffer_state {
        block_reader read_block;
        void* context;
        char* buffer;
        std::size_t capacity;
        const char* next;             // first unread byte
        const char* end;              // one past the last byte read
        bool ended;                   // the end of input (or a read error) has been met
        text_output* pending_output;  // written out before every read; may be null
    };
    buffer_state buffered;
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
    return text_output{{writer, context, buffer, buffer, buffer + Capacity, false}};
}
text_input input_through(block_reader reader, void* context, char* buffer, std::size_t capacity,
                         text_output* pending_output);

// Writes everything pending. Returns false once any write has failed.
bool flush_output(text_output& out);

// True once a write has failed; everything written since was dropped.
inline bool output_has_failed(const text_output& out) {
    return out.buffered.failed;
}

void write_bytes(text_output& out, const char* data, std::size_t size);
inline void write_text(text_output& out, std::string_view text) {
    write_bytes(out, text.data(), text.size());
}

// Room for `size` bytes after the pending output, where text is placed and
// then handed over with commit_output (up to where it ends). When fewer
// bytes are free, what is pending is written out first. Room is given for
// any size up to the buffer's capacity, so always up to
// least_output_capacity; null only for a larger size. Once a write has
// failed, what is placed is dropped.
//
// flush_then_reserve is its slow path, for when the room is not free: it
// writes out what is pending, then gives the room (luaZ_fill's counterpart
// for output).
char* flush_then_reserve(text_output& out, std::size_t size);
inline char* reserve_output(text_output& out, std::size_t size) {
    text_output::buffer_state& own = out.buffered;
    if (static_cast<std::size_t>(own.limit - own.pending_end) >= size) {
        return own.pending_end;
    }
    return flush_then_reserve(out, size);
}
inline void commit_output(text_output& out, char* end) {
    out.buffered.pending_end = end;
}

// The bytes read and not consumed yet (empty when every one is).
inline std::string_view unread_input(const text_input& in) {
    const text_input::buffer_state& own = in.buffered;
    return {own.next, static_cast<std::size_t>(own.end - own.next)};
}
// Consumes the first `count` unread bytes (at most as many as there are).
inline void consume_input(text_input& in, std::size_t count) {
    in.buffered.next += count;
}
// True once the end of input (or a read error) has been met.
inline bool input_has_ended(const text_input& in) {
    return in.buffered.ended;
}

// True once the output linked to `in` (written out before every read) has
// failed: the dialogue is over, whatever is read.
inline bool linked_output_failed(const text_input& in) {
    const text_output* const linked = in.buffered.pending_output;
    return linked != nullptr && output_has_failed(*linked);
}

// Makes unread bytes available. Before reading it writes out the pending
// output; returns false at the end of input (input_has_ended is then true)
// or when the pending output could not be written (nothing is read then).
bool refill_input(text_input& in);
