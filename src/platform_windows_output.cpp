// Windows: the program's UTF-8 text shown on a console as UTF-16
// (WriteConsoleW), which every console shows whatever its code page and
// whatever the C runtime's locale. A character that one block ends in the
// middle of is kept until the next block brings the rest of it.
#include "platform_windows_shared.hpp"

#include <cstring>

namespace {

constexpr std::size_t console_block = 4096;

// The number of bytes of the character that `lead` begins (1 for a byte
// that begins none, which the conversion shows as a replacement character).
std::size_t character_length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0 && byte < 0xF8) {
        return 4;
    }
    if (byte >= 0xE0 && byte < 0xF0) {
        return 3;
    }
    if (byte >= 0xC0 && byte < 0xE0) {
        return 2;
    }
    return 1;
}

// How many of the `size` bytes form whole characters: all but an unfinished
// character at the end.
std::size_t whole_characters(const char* utf8, std::size_t size) {
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(utf8[size - back]);
        if ((byte & 0xC0) != 0x80) {  // not a continuation byte
            return character_length(utf8[size - back]) > back ? size - back : size;
        }
    }
    return size;
}

bool show_whole_characters(HANDLE console, const char* utf8, std::size_t size) {
    wchar_t wide[console_block];
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(size), wide,
                                           static_cast<int>(console_block));
    const wchar_t* next = wide;
    DWORD left = length > 0 ? static_cast<DWORD>(length) : 0;
    while (left > 0) {
        DWORD shown = 0;
        if (WriteConsoleW(console, next, left, &shown, nullptr) == 0 || shown == 0) {
            return false;
        }
        next += shown;
        left -= shown;
    }
    return true;
}

// The start of a character that the last block ended in the middle of. The
// console is one per process, and so is this.
struct split_character {
    char bytes[4];
    std::size_t size;
};
split_character unfinished{};

}  // namespace

bool show_on_console(void* /*context*/, const char* utf8, std::size_t size) {
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (unfinished.size > 0) {
        const std::size_t needed = character_length(unfinished.bytes[0]);
        while (unfinished.size < needed && size > 0) {
            unfinished.bytes[unfinished.size++] = *utf8++;
            --size;
        }
        if (unfinished.size < needed) {
            return true;
        }
        unfinished.size = 0;
        if (!show_whole_characters(console, unfinished.bytes, needed)) {
            return false;
        }
    }
    while (size > 0) {
        const std::size_t block = size < console_block ? size : console_block;
        const std::size_t whole = whole_characters(utf8, block);
        if (whole == 0) {  // only the start of a character is left
            std::memcpy(unfinished.bytes, utf8, block);
            unfinished.size = block;
            return true;
        }
        if (!show_whole_characters(console, utf8, whole)) {
            return false;
        }
        utf8 += whole;
        size -= whole;
    }
    return true;
}
