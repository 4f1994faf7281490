// libFuzzer target: the entry rule over arbitrary bytes, against its model.
#include <cstdio>
#include <cstdlib>

#include "read_number_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = check_read_number(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "read_number differs from its model: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
