// Text for a console, UTF-8 as the program writes it, into the UTF-16 that
// WriteConsoleW shows whatever the code page (streams.cpp); no operating
// system is involved.
//
// Bytes that form a character give its units: one, or a surrogate pair for a
// character above U+FFFF. Bytes that form none give U+FFFD, one for each
// maximal invalid subpart (the longest start of some character, or else one
// byte), as MultiByteToWideChar does on Windows Vista and later: a byte that
// begins no character (0x80 to 0xC1, 0xF5 to 0xFF) is one U+FFFD, and the
// start of a character cut short by a byte that cannot continue it is one
// U+FFFD, after which that byte is taken afresh. Overlong forms, surrogates
// written in UTF-8 and values above U+10FFFF are never characters: their
// second byte cannot continue their first (0xE0 takes 0xA0 to 0xBF, 0xED
// 0x80 to 0x9F, 0xF0 0x90 to 0xBF, 0xF4 0x80 to 0x8F; 0xC0, 0xC1 and 0xF5 to
// 0xFF begin nothing).
//
// The start of a character that the bytes end in (up to three bytes) is
// carried in the state to the next call, so the bytes may be cut anywhere.
// A start still unfinished when the output ends is never shown: the program
// writes whole characters. Nothing is allocated; nothing is written past
// `capacity`, and the bytes whose units would not fit are left for the next
// call. Two units of room always take the next byte.
#pragma once

#include <cstddef>

struct shown_utf8_state {
    char32_t bits = 0;                 // the value of the character begun so far
    unsigned char missing = 0;         // its bytes still to come, 0 when none waits
    unsigned char next_lowest = 0x80;  // the range the next of them must be in
    unsigned char next_highest = 0xBF;
};

struct shown_utf8_conversion {
    std::size_t bytes_used;
    std::size_t units_written;
};

// The room that converting `bytes` bytes needs at most, whatever the state.
constexpr std::size_t shown_utf16_room(std::size_t bytes) {
    // A unit a byte at most (a pair takes four bytes), and a U+FFFD for a
    // start of a character that the state carries in and the first byte
    // cuts short.
    return bytes + 1;
}

// Converts the bytes into `units`; with shown_utf16_room(size) units of
// room, every byte is used.
shown_utf8_conversion shown_utf8_to_utf16(shown_utf8_state& state, const char* utf8,
                                          std::size_t size, char16_t* units, std::size_t capacity);
