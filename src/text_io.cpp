#include "text_io.hpp"

#include <cstring>

#include "decimal_format.hpp"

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

char* reserve_output_after_writing_out(text_output& out, std::size_t size) {
    // After a failure the buffer is still lent out, and emptied unwritten.
    flush_output(out);
    return size <= out.capacity ? out.buffer : nullptr;
}

void write_bytes(text_output& out, const char* data, std::size_t size) {
    if (char* const room = reserve_output(out, size)) {
        std::memcpy(room, data, size);
        commit_output(out, room + size);
        return;
    }
    // Larger than the whole buffer, which is now empty: written as it is.
    if (!out.failed && !out.write_block(out.context, data, size)) {
        out.failed = true;
    }
}

void write_decimal(text_output& out, std::int64_t value) {
    static_assert(longest_decimal <= least_output_capacity);
    commit_output(out, format_decimal(reserve_output(out, longest_decimal), value));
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
