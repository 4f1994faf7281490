// The kernel's own cost of the program's bytes, the lower of the bench's two
// floors: standard input read to its end and a given number of bytes written
// to standard output, both in blocks of 1 MiB, nothing parsed or formatted.
// Given the answer file and the expected output's size, it moves what
// matrix_sum moves, once each way; `cat` of the answers and the expected
// output also reads the output's bytes back, about twice the traffic.
//
// Usage: copy_floor BYTES < answers > output
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// A static block, not the heap: the floor should pay for no more than the
// program's own start (no allocator, no C++ run-time library to load).
constexpr std::size_t block_size = std::size_t{1} << 20;
char block[block_size];

bool write_all(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(1, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const long long bytes = argc == 2 ? std::strtoll(argv[1], &end, 10) : -1;
    if (bytes < 0 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "usage: copy_floor BYTES < input > output\n");
        return 2;
    }
    for (;;) {
        const ssize_t got = read(0, block, block_size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            std::perror("copy_floor: read");
            return 1;
        }
        if (got == 0) {
            break;
        }
    }
    // Whatever the last block held: only the number of bytes matters.
    auto left = static_cast<std::size_t>(bytes);
    while (left > 0) {
        const std::size_t size = left < block_size ? left : block_size;
        if (!write_all(block, size)) {
            std::perror("copy_floor: write");
            return 1;
        }
        left -= size;
    }
    return 0;
}
