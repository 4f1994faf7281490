// Runs every file of the given folders (or the given files) through the fuzz
// target's check, so that every input the fuzzer ever kept stays a test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "read_number_check.hpp"

namespace {

std::vector<std::filesystem::path> inputs_of(const char* argument) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path path(argument);
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    return files;
}

// The whole file, or false when it cannot be read.
bool read_file(const std::filesystem::path& file, std::string& bytes) {
    std::FILE* stream = std::fopen(file.string().c_str(), "rb");
    if (stream == nullptr) {
        return false;
    }
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0) {
        bytes.append(block, got);
    }
    const bool complete = std::ferror(stream) == 0;
    return std::fclose(stream) == 0 && complete;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t checked = 0;
    std::size_t failed = 0;
    for (int argument = 1; argument < argc; ++argument) {
        for (const std::filesystem::path& file : inputs_of(argv[argument])) {
            std::string bytes;
            if (!read_file(file, bytes)) {
                (void)std::fprintf(stderr, "%s: cannot be read\n", file.string().c_str());
                ++failed;
                continue;
            }
            const std::string failure = check_read_number(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++checked;
            if (!failure.empty()) {
                (void)std::fprintf(stderr, "%s: %s\n", file.string().c_str(), failure.c_str());
                ++failed;
            }
        }
    }
    std::printf("%zu inputs checked, %zu failed\n", checked, failed);
    return checked == 0 || failed != 0 ? 1 : 0;
}
