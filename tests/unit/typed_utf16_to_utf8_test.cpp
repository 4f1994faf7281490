// Typed console input by tables, cut at every unit and at the least room,
// and swept over every character.
#include "platform/windows/os_free/typed_utf16_to_utf8.hpp"

#include "character_forms.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// What a run of console reads turned into: the UTF-8 handed on, whether a
// Ctrl+Z line ended the input, and how many units were used up to then.
struct typed_result {
    std::string utf8;
    bool ended = false;
    std::size_t units_used = 0;
};

// How the units reach the conversion: reads of at most `read_units` units
// each, converted into blocks of `room` bytes.
struct read_plan {
    std::size_t read_units;
    std::size_t room;
};

// Bytes past the room, which no call may touch.
constexpr std::size_t guard_bytes = 8;
constexpr char guard = '\x5a';

// Feeds `typed` to the conversion as the plan says (every unit of a read
// converted before the next read, as the reader does), until the units are
// through or the input has ended. Every call must use a unit and leave the
// bytes past its room as they were.
typed_result convert_typed(const std::u16string& typed, read_plan plan) {
    const std::size_t read_units = plan.read_units;
    const std::size_t room = plan.room;
    typed_line_state state;
    typed_result result;
    std::vector<char> block(room + guard_bytes, guard);
    std::size_t next = 0;
    while (next < typed.size() && !result.ended) {
        const std::size_t end = next + read_units < typed.size() ? next + read_units : typed.size();
        while (next < end && !result.ended) {
            const typed_utf16_conversion done =
                typed_utf16_to_utf8(state, typed.data() + next, end - next, block.data(), room);
            EXPECT_LE(done.bytes_written, room);
            for (std::size_t i = room; i < block.size(); ++i) {
                if (block[i] != guard) {
                    ADD_FAILURE() << "written past " << room << " bytes of room";
                    block[i] = guard;
                }
            }
            if (done.units_used == 0 && !done.input_ended) {
                ADD_FAILURE() << "no unit used with " << room << " bytes of room";
                return result;
            }
            result.utf8.append(block.data(), done.bytes_written);
            result.ended = done.input_ended;
            next += done.units_used;
        }
    }
    result.units_used = next;
    return result;
}

std::size_t whole_room(const std::u16string& typed) {
    return typed_utf8_room(typed.size());
}

// The least room that takes the next unit with what may wait before it: its
// own three bytes, a carriage return that waited, or a U+FFFD for half a
// pair that waited.
std::size_t least_room(const std::u16string& typed) {
    bool carriage_return = false;
    for (const char16_t unit : typed) {
        if (unit >= 0xD800 && unit < 0xDC00) {
            return 6;
        }
        carriage_return = carriage_return || unit == u'\r';
    }
    return carriage_return ? 4 : 3;
}

struct conversion_case {
    const char* name;
    std::u16string typed;
    std::string utf8;
    bool ended;
    std::size_t units_used;  // before the input ended; all of them otherwise
};

const std::u16string long_line = std::u16string(10000, u'7') + u"\r\n";

const conversion_case conversion_cases[] = {
    {"an answer and Enter", u"12\r\n", "12\n", false, 4},
    {"letters outside ASCII", u"\u00f1\u00e1\r\n", "\xc3\xb1\xc3\xa1\n", false, 4},
    {"a character of three bytes", u"\u20ac5\r\n",
     "\xe2\x82\xac"
     "5\n",
     false, 4},
    {"an emoji, a surrogate pair", u"\U0001F600\r\n", "\xf0\x9f\x98\x80\n", false, 4},
    {"a carriage return with no line feed stays", u"1\r2\r\n", "1\r2\n", false, 5},
    {"a line feed alone", u"3\n4\n", "3\n4\n", false, 4},
    {"a carriage return alone before a character of three bytes", u"5\r\u20ac\r\n",
     "5\r\xe2\x82\xac\n", false, 5},
    {"characters of three bytes only", u"\u20ac\u20ac\u20ac",
     "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", false, 3},
    {"a first half with no second",
     u"\xd83d"
     u"A\r\n",
     "\xef\xbf\xbd"
     "A\n",
     false, 4},
    {"a second half with no first", u"\xde00\r\n", "\xef\xbf\xbd\n", false, 3},
    {"a first half before a character of three bytes", u"5\xd83d\u20ac\r\n",
     "5\xef\xbf\xbd\xe2\x82\xac\n", false, 5},
    {"two first halves, then a pair", u"\xd83d\U0001F600", "\xef\xbf\xbd\xf0\x9f\x98\x80", false,
     3},
    {"a carriage return alone before a pair", u"5\r\U0001F600\r\n", "5\r\xf0\x9f\x98\x80\n", false,
     6},
    {"a carriage return alone before a first half with no second",
     u"5\r\xd83d"
     u"A\r\n",
     "5\r\xef\xbf\xbd"
     "A\n",
     false, 6},
    {"a NUL typed is a NUL", std::u16string(u"5\0\r\n", 4), std::string("5\0\n", 3), false, 4},
    {"Ctrl+Z first on the line ends the input", u"\x1a\r\n", "", true, 3},
    {"what comes before a Ctrl+Z line is kept, what follows is left", u"5\r\n\x1a\r\n7\r\n", "5\n",
     true, 6},
    {"the rest of a Ctrl+Z line goes with it",
     u"\x1a"
     u"9\r\n8\r\n",
     "", true, 4},
    {"Ctrl+Z after the first character is a character", u"1\x1a\r\n", "1\x1a\n", false, 4},
    {"Ctrl+Z after a carriage return alone is a character", u"1\r\x1a\r\n", "1\r\x1a\n", false, 5},
    {"a line longer than any read", long_line, std::string(10000, '7') + "\n", false, 10002},
};

TEST(ConsoleInput, TypedUnitsArriveAsUtf8WithTheRuntimesLineEnds) {
    for (const conversion_case& c : conversion_cases) {
        SCOPED_TRACE(c.name);
        typed_line_state state;
        std::vector<char> block(whole_room(c.typed));
        const typed_utf16_conversion whole =
            typed_utf16_to_utf8(state, c.typed.data(), c.typed.size(), block.data(), block.size());
        EXPECT_EQ(std::string(block.data(), whole.bytes_written), c.utf8);
        EXPECT_EQ(whole.input_ended, c.ended);
        EXPECT_EQ(whole.units_used, c.units_used);
    }
}

// The console returns as much of a line as the read has room for: a cut
// may fall between a carriage return and its line feed, between the halves
// of a pair, or inside a Ctrl+Z line. Cut at every place, and into blocks of
// the least room that takes the next unit, every case gives the same.
TEST(ConsoleInput, ReadsCutAnywhereGiveTheSameBytes) {
    for (const conversion_case& c : conversion_cases) {
        SCOPED_TRACE(c.name);
        const std::size_t longest = c.typed.size() < 64 ? c.typed.size() : 64;
        for (std::size_t read_units = 1; read_units <= longest; ++read_units) {
            SCOPED_TRACE(read_units);
            const typed_result cut = convert_typed(c.typed, {read_units, whole_room(c.typed)});
            EXPECT_EQ(cut.utf8, c.utf8);
            EXPECT_EQ(cut.ended, c.ended);
        }
        const typed_result small = convert_typed(c.typed, {4096, least_room(c.typed)});
        EXPECT_EQ(small.utf8, c.utf8);
        EXPECT_EQ(small.ended, c.ended);
        EXPECT_EQ(small.units_used, c.units_used);
    }
}

// A control character typed first on a line (an empty line's Enter, a Tab)
// or after a carriage return alone is a character: only Ctrl+Z first on a
// line ends the input.
TEST(ConsoleInput, OnlyCtrlZFirstOnALineEndsTheInput) {
    struct placing {
        const char* where;
        std::u16string before;
        std::string before_utf8;
        bool line_start;
    };
    const placing placings[] = {
        {"first in the input", u"", "", true},
        {"first after a line", u"5\r\n", "5\n", true},
        {"first after a line feed alone", u"5\n", "5\n", true},
        {"after a carriage return alone", u"5\r", "5\r", false},
    };
    for (const placing& place : placings) {
        SCOPED_TRACE(place.where);
        for (char16_t control = 0; control < 0x20; ++control) {
            SCOPED_TRACE(static_cast<int>(control));
            const std::u16string typed = place.before + control + u"\r\n7\r\n";
            const bool ends = control == u'\x1a' && place.line_start;
            // A line feed makes a carriage return before it a line end.
            const std::string before = control == u'\n' && !place.line_start
                                           ? place.before_utf8.substr(0, 1)
                                           : place.before_utf8;
            const std::string utf8 = ends ? before : before + static_cast<char>(control) + "\n7\n";
            const std::size_t units_used = ends ? place.before.size() + 3 : typed.size();
            for (std::size_t read_units = 1; read_units <= typed.size(); ++read_units) {
                SCOPED_TRACE(read_units);
                const typed_result cut = convert_typed(typed, {read_units, least_room(typed)});
                EXPECT_EQ(cut.utf8, utf8);
                EXPECT_EQ(cut.ended, ends);
                EXPECT_EQ(cut.units_used, units_used);
            }
        }
    }
}

// A long run of units through the conversion, in one call with the room for
// them all, and as the plans say: what it gives must be `utf8`.
void expect_long_run(const std::u16string& typed, const std::string& utf8,
                     std::initializer_list<read_plan> plans) {
    using character_forms::first_difference;
    typed_line_state state;
    std::vector<char> block(typed_utf8_room(typed.size()));
    const typed_utf16_conversion whole =
        typed_utf16_to_utf8(state, typed.data(), typed.size(), block.data(), block.size());
    EXPECT_EQ(whole.units_used, typed.size());
    EXPECT_EQ(first_difference(std::string(block.data(), whole.bytes_written), utf8),
              std::string::npos);
    for (const read_plan plan : plans) {
        SCOPED_TRACE(plan.read_units);
        SCOPED_TRACE(plan.room);
        const typed_result run = convert_typed(typed, plan);
        EXPECT_EQ(first_difference(run.utf8, utf8), std::string::npos);
        EXPECT_FALSE(run.ended);
    }
}

// Every character, U+0000 to U+10FFFF but the surrogates, typed in order
// arrives as its UTF-8, read at once and cut after every unit, at the least
// room. (In that order no Ctrl+Z is first on a line and no line feed follows
// a carriage return.)
TEST(ConsoleInput, EveryCharacterArrivesAsItsUtf8) {
    const character_forms::character_list& all = character_forms::every_character();
    ASSERT_EQ(all.utf16.size(), 0x10000 - 0x800 + 2 * 0x100000);
    expect_long_run(all.utf16, all.utf8, {{1, 6}, {all.utf16.size(), 6}});
}

// Around a Ctrl+Z line a control character is a character too: in the rest
// of the line only a line feed ends it, and a Ctrl+Z after one is first on a
// line only after a line feed.
TEST(ConsoleInput, AroundACtrlZLineOnlyALineFeedEndsALine) {
    for (char16_t control = 0; control < 0x20; ++control) {
        SCOPED_TRACE(static_cast<int>(control));
        const bool line_feed = control == u'\n';
        const std::u16string in_the_line = u"\x1a" + std::u16string(1, control) + u"9\r\n7\r\n";
        const std::u16string before_ctrl_z = u"5" + std::u16string(1, control) + u"\x1a\r\n7\r\n";
        const std::string before_utf8 =
            line_feed ? "5\n" : "5" + std::string(1, static_cast<char>(control)) + "\x1a\n7\n";
        const typed_result line = convert_typed(in_the_line, {1, least_room(in_the_line)});
        EXPECT_EQ(line.utf8, "");
        EXPECT_TRUE(line.ended);
        EXPECT_EQ(line.units_used, line_feed ? 2U : 5U);
        const typed_result before = convert_typed(before_ctrl_z, {1, least_room(before_ctrl_z)});
        EXPECT_EQ(before.utf8, before_utf8);
        EXPECT_EQ(before.ended, line_feed);
        EXPECT_EQ(before.units_used, line_feed ? 5U : before_ctrl_z.size());
    }
}

// The room for n units takes them all in one call (up to a Ctrl+Z line's
// end), whatever waits before them.
TEST(ConsoleInput, TheRoomForTheUnitsTakesThemAll) {
    const std::u16string waiting_units[] = {u"", u"\r", u"\xd83d"};
    for (const std::u16string& waiting : waiting_units) {
        for (const conversion_case& c : conversion_cases) {
            SCOPED_TRACE(c.name);
            typed_line_state state;
            char none[typed_utf8_room(1)];
            ASSERT_EQ(typed_utf16_to_utf8(state, waiting.data(), waiting.size(), none, sizeof none)
                          .units_used,
                      waiting.size());
            const std::size_t room = whole_room(c.typed);
            std::vector<char> block(room + guard_bytes, guard);
            const typed_utf16_conversion done =
                typed_utf16_to_utf8(state, c.typed.data(), c.typed.size(), block.data(), room);
            EXPECT_TRUE(done.units_used == c.typed.size() || done.input_ended);
            EXPECT_LE(done.bytes_written, room);
            for (std::size_t i = room; i < block.size(); ++i) {
                EXPECT_EQ(block[i], guard);
            }
        }
    }
}

// Every half of a pair without its other half arrives as U+FFFD: a first
// half before a character, before a line end, after its own second half and
// before another first half; a second half alone and before another. Cut after every unit, a first
// half also waits across reads.
TEST(ConsoleInput, EveryHalfPairAloneArrivesAsAReplacement) {
    const std::string replacement = "\xef\xbf\xbd";
    std::u16string typed;
    std::string utf8;
    for (char16_t high = 0xD800; high < 0xDC00; ++high) {
        const auto low = static_cast<char16_t>(high + 0x400);
        typed += {high, u'A', high, u'\r', u'\n', low, high, u'B', high, high, u'C', low, low};
        for (const char* const after : {"A", "\n", "", "B", "", "C", "", ""}) {
            utf8 += replacement;
            utf8 += after;
        }
    }
    expect_long_run(typed, utf8, {{1, 6}, {typed.size(), 6}});
}

// After the Ctrl+Z line the state is that of a new line: the next line is
// converted as at the start (the closing wait of a console window reads on).
TEST(ConsoleInput, AfterACtrlZLineTheNextLineStartsAfresh) {
    typed_line_state state;
    const std::u16string typed = u"\x1a\r\n\x1a\r\n";
    char block[typed_utf8_room(6)];
    const typed_utf16_conversion first =
        typed_utf16_to_utf8(state, typed.data(), typed.size(), block, sizeof block);
    ASSERT_TRUE(first.input_ended);
    ASSERT_EQ(first.units_used, 3U);
    const typed_utf16_conversion second =
        typed_utf16_to_utf8(state, typed.data() + 3, 3, block, sizeof block);
    EXPECT_TRUE(second.input_ended);
    EXPECT_EQ(second.bytes_written, 0U);
}

}  // namespace
