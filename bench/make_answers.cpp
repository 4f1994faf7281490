// Writes a complete answer file for the matrix dialogue to standard output:
// the order n, then the n * n cells of A and the n * n cells of B, one per
// line, each a random 32-bit value. Usage: make_answers [n] [seed]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
    const long size = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    if (size < 2 || size > 100000) {
        std::fprintf(stderr, "usage: make_answers [n >= 2] [seed]\n");
        return 2;
    }
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::printf("%ld\n", size);
    const long long answers = 2LL * size * size;
    for (long long i = 0; i < answers; ++i) {
        std::printf("%d\n", static_cast<std::int32_t>(random()));
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
