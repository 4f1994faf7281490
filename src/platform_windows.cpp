// Windows: UTF-8 for both directions of the console, the screen cleared
// through the console's own interface (never through a command processor,
// never by control sequences), text handed to a console as UTF-16, and the
// runtime's descriptors 0 and 1 everywhere else.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "descriptor_loops.hpp"
#include "platform.hpp"

namespace {

// The runtime counts the bytes of one read or write in unsigned int; blocks
// stay well below that.
constexpr std::size_t largest_descriptor_block = std::size_t{1} << 30;

std::size_t descriptor_block(std::size_t size) {
    return size < largest_descriptor_block ? size : largest_descriptor_block;
}

std::ptrdiff_t runtime_read(int descriptor, char* buffer, std::size_t capacity) {
    return _read(descriptor, buffer, static_cast<unsigned>(descriptor_block(capacity)));
}

std::ptrdiff_t runtime_write(int descriptor, const char* data, std::size_t size) {
    return _write(descriptor, data, static_cast<unsigned>(descriptor_block(size)));
}

descriptor_calls calls{runtime_read, runtime_write};

// The runtime writes and reads in text mode: a newline goes out as carriage
// return and newline, and comes in as one newline. A call is made again only
// when a signal interrupted it.
bool call_again() {
    return errno == EINTR;
}

bool write_standard_output(void* /*context*/, const char* data, std::size_t size) {
    return write_every_byte(calls, 1, data, size, call_again);
}

std::ptrdiff_t read_standard_input(void* /*context*/, char* buffer, std::size_t capacity) {
    return read_some_bytes(calls, 0, buffer, capacity, call_again);
}

// As the system's own clear command does: blanks in the current colours over
// the whole screen buffer, then the cursor to the top left. Every console
// takes this, one that takes control sequences too. The reverse is not true:
// a console may accept ENABLE_VIRTUAL_TERMINAL_PROCESSING and still show the
// sequences as text (Wine's console window does), so none is written.
void fill_console(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) {
        return;
    }
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origin{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(console, L' ', cells, origin, &done);
    FillConsoleOutputAttribute(console, info.wAttributes, cells, origin, &done);
    SetConsoleCursorPosition(console, origin);
}

}  // namespace

void prepare_console() {
    // msvcrt refuses this locale name and stays in the "C" locale; runtimes
    // that take it convert text as UTF-8. Either way the program goes on.
    std::setlocale(LC_ALL, ".UTF-8");
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);

    // A handle that is no console (a file, a pipe, none at all) has no mode:
    // then nothing is written for the clear.
    HANDLE const console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) == 0) {
        return;
    }
    // The clear is a courtesy: a console that takes it only in part leaves
    // the dialogue as readable as before, so no result is examined.
    fill_console(console);
}

namespace {

// UTF-8 goes to the console as UTF-16, which every console shows whatever
// its code page and whatever the C runtime's locale.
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

}  // namespace

block_writer standard_output_writer() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 ? show_on_console
                                                                       : write_standard_output;
}

block_reader standard_input_reader() {
    return read_standard_input;
}

descriptor_calls& descriptor_calls_in_use() {
    return calls;
}
