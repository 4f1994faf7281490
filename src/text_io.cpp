#include "text_io.hpp"

#include <cstring>

#include "decimal_format.hpp"

text_output output_through(block_writer writer, void* context, char* buffer, std::size_t capacity) {
    return text_output{writer, context, buffer, capacity, 0, false};
}

text_input input_through(block_reader reader, void* context, char* buffer, std::size_t capacity,
                         text_output* pending_output) {
    return text_input{reader, context, buffer, capacity, 0, 0, false, pending_output};
}

bool flush_output(text_output& out) {
    if (!out.failed && out.used > 0 && !out.write_block(out.context, out.buffer, out.used)) {
        out.failed = true;
    }
    out.used = 0;
    return !out.failed;
}

void write_bytes(text_output& out, const char* data, std::size_t size) {
    if (out.failed) {
        return;
    }
    if (size > out.capacity - out.used) {
        if (!flush_output(out)) {
            return;
        }
        if (size >= out.capacity) {
            if (!out.write_block(out.context, data, size)) {
                out.failed = true;
            }
            return;
        }
    }
    std::memcpy(out.buffer + out.used, data, size);
    out.used += size;
}

void write_decimal(text_output& out, std::int64_t value) {
    if (char* const room = output_room(out, longest_decimal)) {
        commit_output(out, format_decimal(room, value));
        return;
    }
    char digits[longest_decimal];
    write_bytes(out, digits, static_cast<std::size_t>(format_decimal(digits, value) - digits));
}

bool refill_input(text_input& in) {
    if (in.next < in.end) {
        return true;
    }
    if (in.ended) {
        return false;
    }
    // The answer is awaited only once its prompt is out; when the prompt
    // cannot be written the dialogue is over and nothing more is read.
    if (in.pending_output != nullptr && !flush_output(*in.pending_output)) {
        return false;
    }
    const std::ptrdiff_t got = in.read_block(in.context, in.buffer, in.capacity);
    in.next = 0;
    if (got <= 0) {
        in.end = 0;
        in.ended = true;
        return false;
    }
    in.end = static_cast<std::size_t>(got);
    return true;
}
