// The output buffer and its one way in, and the input buffer refilled only
// once the linked output is written out.
#include "text_io.hpp"

#include <cstring>

text_input input_through(block_reader reader, void* context, char* buffer, std::size_t capacity,
                         text_output* pending_output) {
    return text_input{{reader, context, buffer, capacity, buffer, buffer, false, pending_output}};
}

bool flush_output(text_output& out) {
    text_output::buffer_state& own = out.buffered;
    const auto pending = static_cast<std::size_t>(own.pending_end - own.buffer);
    if (!own.failed && pending > 0 && !own.write_block(own.context, own.buffer, pending)) {
        own.failed = true;
    }
    own.pending_end = own.buffer;
    return !own.failed;
}

char* flush_then_reserve(text_output& out, std::size_t size) {
    // After a failure the buffer is still lent out, and emptied unwritten.
    flush_output(out);
    text_output::buffer_state& own = out.buffered;
    return size <= static_cast<std::size_t>(own.limit - own.buffer) ? own.buffer : nullptr;
}

void write_bytes(text_output& out, const char* data, std::size_t size) {
    if (char* const room = reserve_output(out, size)) {
        std::memcpy(room, data, size);
        commit_output(out, room + size);
        return;
    }
    // Larger than the whole buffer, which is now empty: written as it is.
    text_output::buffer_state& own = out.buffered;
    if (!own.failed && !own.write_block(own.context, data, size)) {
        own.failed = true;
    }
}

bool refill_input(text_input& in) {
    text_input::buffer_state& own = in.buffered;
    if (own.next < own.end) {
        return true;
    }
    if (own.ended) {
        return false;
    }
    // The answer is awaited only once its prompt is out; when the prompt
    // cannot be written the dialogue is over and nothing more is read.
    if (own.pending_output != nullptr && !flush_output(*own.pending_output)) {
        return false;
    }
    const std::ptrdiff_t got = own.read_block(own.context, own.buffer, own.capacity);
    own.next = own.buffer;
    if (got <= 0) {
        own.end = own.buffer;
        own.ended = true;
        return false;
    }
    own.end = own.buffer + got;
    return true;
}
