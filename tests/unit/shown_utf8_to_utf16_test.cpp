// Console output by tables, cut at every byte and at the least room, and
// swept over every character and every byte sequence that forms none.
#include "platform/windows/os_free/shown_utf8_to_utf16.hpp"

#include "character_forms.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Units past the room, which no call may touch.
constexpr std::size_t guard_units = 4;
constexpr char16_t guard = u'\x2a2a';

// What a run of writes turned into: the units shown, and whether the start of
// a character was left waiting in the state.
struct shown_result {
    std::u16string units;
    bool start_waits = false;
};

// How the bytes reach the conversion: writes of at most `write_bytes` bytes
// each, converted into blocks of `room` units.
struct write_plan {
    std::size_t write_bytes;
    std::size_t room;
};

// Feeds `written` to the conversion as the plan says (every byte of a write
// converted before the next write, as the writer does). Every call must use
// a byte and leave the units past its room as they were.
shown_result convert_written(const std::string& written, write_plan plan) {
    shown_utf8_state state;
    shown_result result;
    std::vector<char16_t> block(plan.room + guard_units, guard);
    std::size_t next = 0;
    while (next < written.size()) {
        const std::size_t end =
            next + plan.write_bytes < written.size() ? next + plan.write_bytes : written.size();
        while (next < end) {
            const shown_utf8_conversion done = shown_utf8_to_utf16(
                state, written.data() + next, end - next, block.data(), plan.room);
            EXPECT_LE(done.units_written, plan.room);
            for (std::size_t i = plan.room; i < block.size(); ++i) {
                if (block[i] != guard) {
                    ADD_FAILURE() << "written past " << plan.room << " units of room";
                    block[i] = guard;
                }
            }
            if (done.bytes_used == 0) {
                ADD_FAILURE() << "no byte used with " << plan.room << " units of room";
                return result;
            }
            result.units.append(block.data(), done.units_written);
            next += done.bytes_used;
        }
    }
    result.start_waits = state.missing != 0;
    return result;
}

// The least room that takes the next byte: one unit, or two where a byte
// may give a pair or a U+FFFD before a unit of its own.
std::size_t least_room(const std::u16string& shown) {
    for (const char16_t unit : shown) {
        if ((unit >= 0xD800 && unit < 0xE000) || unit == u'\xfffd') {
            return 2;
        }
    }
    return 1;
}

struct output_case {
    const char* name;
    std::string written;
    std::u16string shown;
    bool start_waits;
};

const std::string long_text = std::string(10000, '7') + "\n";

const output_case output_cases[] = {
    {"ASCII", "12\n", u"12\n", false},
    {"a NUL is a NUL", std::string("5\0", 2), std::u16string(u"5\0", 2), false},
    {"two bytes", "\xc3\xb1\xc3\xa1", u"\u00f1\u00e1", false},
    {"two bytes, the lowest and the highest", "\xc2\x80\xdf\xbf", u"\u0080\u07ff", false},
    {"three bytes", "\xe2\x82\xac", u"\u20ac", false},
    {"three bytes, the lowest and the highest", "\xe0\xa0\x80\xef\xbf\xbf", u"\u0800\uffff", false},
    {"three bytes either side of the surrogates", "\xed\x9f\xbf\xee\x80\x80", u"\ud7ff\ue000",
     false},
    {"four bytes, a pair", "\xf0\x9f\x98\x80", u"\U0001F600", false},
    {"four bytes, the lowest and the highest", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
     u"\U00010000\U0010FFFF", false},
    {"a continuation byte alone", "\x80\xbf", u"\xfffd\xfffd", false},
    {"bytes that begin nothing", "\xc0\xc1\xf5\xf8\xfe\xff",
     u"\xfffd\xfffd\xfffd\xfffd\xfffd\xfffd", false},
    {"an overlong of two bytes", "\xc1\xbf", u"\xfffd\xfffd", false},
    {"an overlong of three bytes", "\xe0\x9f\xbf", u"\xfffd\xfffd\xfffd", false},
    {"an overlong of four bytes", "\xf0\x8f\xbf\xbf", u"\xfffd\xfffd\xfffd\xfffd", false},
    {"a surrogate in UTF-8", "\xed\xa0\x80\xed\xbf\xbf", u"\xfffd\xfffd\xfffd\xfffd\xfffd\xfffd",
     false},
    {"a value above U+10FFFF", "\xf4\x90\x80\x80", u"\xfffd\xfffd\xfffd\xfffd", false},
    {"five bytes of an old form", "\xf8\x88\x80\x80\x80", u"\xfffd\xfffd\xfffd\xfffd\xfffd", false},
    {"two bytes cut short by ASCII",
     "\xc3"
     "A",
     u"\xfffd"
     u"A",
     false},
    {"three bytes cut short after one and after two",
     "\xe2"
     "A\xe2\x82"
     "B",
     u"\xfffd"
     u"A\xfffd"
     u"B",
     false},
    {"four bytes cut short after one, two and three",
     "\xf0"
     "A\xf0\x9f"
     "B\xf0\x9f\x98"
     "C",
     u"\xfffd"
     u"A\xfffd"
     u"B\xfffd"
     u"C",
     false},
    {"a start cut short by the start of a character", "\xe2\x82\xc3\xb1\xf0\x9f\xf0\x9f\x98\x80",
     u"\xfffd\u00f1\xfffd\U0001F600", false},
    {"a start cut short by a byte that begins nothing", "\xc3\xc0\xe2\xff",
     u"\xfffd\xfffd\xfffd\xfffd", false},
    {"a start cut short by the bytes either side of the continuations",
     "\xc3\x7f\xc3\xc0\xe1\x80\x7f\xe1\x80\xc0\xf1\x80\x80\x7f\xf1\x80\x80\xc0",
     u"\xfffd\x7f\xfffd\xfffd\xfffd\x7f\xfffd\xfffd\xfffd\x7f\xfffd\xfffd", false},
    {"the bytes either side of each second byte's range",
     "\xe0\xa0\x80\xe0\xc0\xed\x9f\x80\xed\xa0\xf0\x90\x80\x80\xf0\xc0\xf4\x8f\x80\x80\xf4\x90",
     u"\u0800\xfffd\xfffd\ud7c0\xfffd\xfffd\U00010000\xfffd\xfffd\U0010F000\xfffd\xfffd", false},
    {"the start of a character at the end waits", "A\xe2\x82", u"A", true},
    {"a text longer than any write", long_text, std::u16string(10000, u'7') + u"\n", false},
};

TEST(ConsoleOutput, WrittenBytesArriveAsUtf16) {
    for (const output_case& c : output_cases) {
        SCOPED_TRACE(c.name);
        const shown_result whole =
            convert_written(c.written, {c.written.size(), shown_utf16_room(c.written.size())});
        EXPECT_EQ(whole.units, c.shown);
        EXPECT_EQ(whole.start_waits, c.start_waits);
    }
}

// The program's blocks end where its buffer is full, inside a character as
// often as not. Cut at every place, and into blocks of the least room, every
// case gives the same.
TEST(ConsoleOutput, WritesCutAnywhereGiveTheSameUnits) {
    for (const output_case& c : output_cases) {
        SCOPED_TRACE(c.name);
        const std::size_t longest = c.written.size() < 64 ? c.written.size() : 64;
        for (std::size_t write_bytes = 1; write_bytes <= longest; ++write_bytes) {
            SCOPED_TRACE(write_bytes);
            const shown_result cut =
                convert_written(c.written, {write_bytes, shown_utf16_room(c.written.size())});
            EXPECT_EQ(cut.units, c.shown);
            EXPECT_EQ(cut.start_waits, c.start_waits);
        }
        const shown_result small = convert_written(c.written, {4096, least_room(c.shown)});
        EXPECT_EQ(small.units, c.shown);
        EXPECT_EQ(small.start_waits, c.start_waits);
    }
}

// The room for n bytes takes all n in one call, whatever start of a
// character waits before them.
TEST(ConsoleOutput, TheRoomForTheBytesTakesThemAll) {
    const char* const waiting_starts[] = {"", "\xc3", "\xe2\x82", "\xf0\x9f\x98"};
    for (const char* start : waiting_starts) {
        for (const output_case& c : output_cases) {
            SCOPED_TRACE(c.name);
            shown_utf8_state state;
            char16_t none[1];
            const std::string waiting = start;
            ASSERT_EQ(
                shown_utf8_to_utf16(state, waiting.data(), waiting.size(), none, 0).bytes_used,
                waiting.size());
            const std::size_t room = shown_utf16_room(c.written.size());
            std::vector<char16_t> block(room + guard_units, guard);
            const shown_utf8_conversion done =
                shown_utf8_to_utf16(state, c.written.data(), c.written.size(), block.data(), room);
            EXPECT_EQ(done.bytes_used, c.written.size());
            EXPECT_LE(done.units_written, room);
            for (std::size_t i = room; i < block.size(); ++i) {
                EXPECT_EQ(block[i], guard);
            }
        }
    }
}

// A long run of bytes through the conversion, in one call with the room for
// them all, and as the plans say: what it gives must be `shown`.
void expect_long_run(const std::string& written, const std::u16string& shown,
                     std::initializer_list<write_plan> plans) {
    using character_forms::first_difference;
    shown_utf8_state state;
    std::vector<char16_t> block(shown_utf16_room(written.size()));
    const shown_utf8_conversion whole =
        shown_utf8_to_utf16(state, written.data(), written.size(), block.data(), block.size());
    EXPECT_EQ(whole.bytes_used, written.size());
    EXPECT_EQ(first_difference(std::u16string(block.data(), whole.units_written), shown),
              std::u16string::npos);
    for (const write_plan plan : plans) {
        SCOPED_TRACE(plan.write_bytes);
        SCOPED_TRACE(plan.room);
        const shown_result run = convert_written(written, plan);
        EXPECT_EQ(first_difference(run.units, shown), std::u16string::npos);
        EXPECT_FALSE(run.start_waits);
    }
}

// Every character, U+0000 to U+10FFFF but the surrogates, written in order
// arrives as its UTF-16, written at once and cut after every byte, at the
// least room.
TEST(ConsoleOutput, EveryCharacterArrivesAsItsUtf16) {
    const character_forms::character_list& all = character_forms::every_character();
    expect_long_run(all.utf8, all.utf16, {{1, 2}, {all.utf8.size(), 2}});
}

// Every other value the patterns of two to four bytes can hold, U+0000 to
// 0x1FFFFF: the overlong forms, the surrogates and the values above
// U+10FFFF. Each is a first byte cut short by its second, then lone
// continuation bytes (or bytes that begin nothing): one U+FFFD a byte.
TEST(ConsoleOutput, EveryOtherFormIsAReplacementAByte) {
    using namespace character_forms;
    std::string written;
    std::size_t bytes = 0;
    for (char32_t value = 0; value < 0x200000; ++value) {
        for (std::size_t length = utf8_length(value); length <= 4; ++length) {
            if (length != utf8_length(value) || !is_scalar_value(value)) {
                written += utf8_form(value, length);
                bytes += length;
            }
        }
    }
    expect_long_run(written, std::u16string(bytes, u'\xfffd'), {{1, 2}});
}

// Every start of a character, cut short by the bytes either side of the
// continuations: one U+FFFD, then the ASCII character, or another U+FFFD for
// a byte that begins nothing.
TEST(ConsoleOutput, EveryStartCutShortIsOneReplacement) {
    using namespace character_forms;
    std::string written;
    std::u16string shown;
    std::string last;
    for (char32_t value = 0x80; value <= 0x10FFFF; ++value) {
        if (!is_scalar_value(value)) {
            continue;
        }
        const std::string form = utf8_form(value, utf8_length(value));
        for (std::size_t length = 1; length < form.size(); ++length) {
            // Each start once: where it first appears.
            if (last.size() != form.size() || last.compare(0, length, form, 0, length) != 0) {
                const std::string start = form.substr(0, length);
                for (const char* const after : {"A", "\xc0"}) {
                    written += start;
                    written += after;
                }
                shown +=
                    u"\xfffd"
                    u"A\xfffd\xfffd";
            }
        }
        last = form;
    }
    expect_long_run(written, shown, {{1, 2}});
}

// Units that would not fit are not made: the byte that gives them is left,
// and the next call gives them whole.
TEST(ConsoleOutput, APairThatWouldNotFitWaitsForTheNextCall) {
    shown_utf8_state state;
    const std::string written = "A\xf0\x9f\x98\x80";
    char16_t block[2 + guard_units];
    std::fill(std::begin(block), std::end(block), guard);
    const shown_utf8_conversion first =
        shown_utf8_to_utf16(state, written.data(), written.size(), block, 2);
    EXPECT_EQ(first.bytes_used, 4U);
    EXPECT_EQ(first.units_written, 1U);
    EXPECT_EQ(block[1], guard);
    const shown_utf8_conversion second =
        shown_utf8_to_utf16(state, written.data() + 4, 1, block, 2);
    EXPECT_EQ(second.bytes_used, 1U);
    EXPECT_EQ(std::u16string(block, second.units_written), u"\U0001F600");
}

}  // namespace
