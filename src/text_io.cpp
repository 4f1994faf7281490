#include "text_io.hpp"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// Descriptor blocks stay well below what one read or write call may take on
// any platform (the Windows runtime counts in unsigned int).
constexpr std::size_t largest_descriptor_block = std::size_t{1} << 30;

bool write_descriptor(void* context, const char* data, std::size_t size) {
    const int descriptor = *static_cast<const int*>(context);
    while (size > 0) {
        const std::size_t block = size < largest_descriptor_block ? size : largest_descriptor_block;
        const auto written = write(descriptor, data, static_cast<unsigned>(block));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::ptrdiff_t read_descriptor(void* context, char* buffer, std::size_t capacity) {
    const int descriptor = *static_cast<const int*>(context);
    const std::size_t block =
        capacity < largest_descriptor_block ? capacity : largest_descriptor_block;
    for (;;) {
        const auto got = read(descriptor, buffer, static_cast<unsigned>(block));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::ptrdiff_t read_memory(void* context, char* buffer, std::size_t capacity) {
    auto& source = *static_cast<memory_source*>(context);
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

int standard_output_descriptor = 1;
int standard_input_descriptor = 0;

}  // namespace

text_output standard_output(char* buffer, std::size_t capacity) {
    return text_output{write_descriptor, &standard_output_descriptor, buffer, capacity, 0, false};
}

text_input standard_input(char* buffer, std::size_t capacity, text_output* pending_output) {
    return text_input{read_descriptor, &standard_input_descriptor, buffer, capacity, 0, 0, false,
                      pending_output};
}

text_input memory_input(memory_source& source, char* buffer, std::size_t capacity,
                        text_output* pending_output) {
    return text_input{read_memory, &source, buffer, capacity, 0, 0, false, pending_output};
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
    char digits[20];
    char* const end = digits + sizeof digits;
    char* first = end;
    // Work on the magnitude in unsigned arithmetic so the most negative value
    // needs no special case.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--first = '-';
    }
    write_bytes(out, first, static_cast<std::size_t>(end - first));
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
