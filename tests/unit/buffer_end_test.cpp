// Every kind of text the program writes, begun at every place in an output
// buffer of the least capacity: the bytes must be those the same text gives
// in a large buffer, and nothing may be written past the buffer's end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "dialogue_texts.hpp"
#include "matrix_dialogue.hpp"
#include "matrix_dialogue_internal.hpp"
#include "matrix_storage.hpp"
#include "memory_streams.hpp"
#include "number_entry.hpp"
#include "text_io.hpp"

namespace {

// The small buffer with guard bytes right after it, which a write placed
// past the buffer's end would change.
constexpr char guard_byte = '#';

struct guarded_buffer {
    char buffer[least_output_capacity];
    char guard[least_output_capacity];
};

// Answers for the texts that read: a size of 1, then 2, then four cells.
constexpr std::string_view answers = "1\n2\n-1\n2147483647\n-2147483648\n0\n";

// Places one kind of text on `out`, reading answers from `in` where it
// asks for them.
using place_text = void (*)(text_input& in, text_output& out);

// Cells at the extremes of each type, and between.
constexpr std::int32_t cells_a0[2]{std::numeric_limits<std::int32_t>::min(), -7};
constexpr std::int32_t cells_a1[2]{std::numeric_limits<std::int32_t>::max(), 0};
constexpr std::int64_t cells_s0[2]{std::numeric_limits<std::int64_t>::min(), 4294967294LL};
constexpr std::int64_t cells_s1[2]{-4294967296LL, std::numeric_limits<std::int64_t>::max()};

// Six of the longest cells make a row wider than the small buffer, which
// goes cell by cell.
constexpr std::int32_t wide = 6;
static_assert(wide * (2 + 20) + 1 > least_output_capacity);
constexpr std::int64_t wide_row[wide]{std::numeric_limits<std::int64_t>::min(), -1,
                                      std::numeric_limits<std::int64_t>::max(), -999999999,
                                      std::numeric_limits<std::int64_t>::min(), 10000};

struct text_case {
    const char* name;
    place_text place;
};

const text_case text_cases[] = {
    {"the shortest cell prompt",
     [](text_input&, text_output& out) {
         write_cell_prompt(out, prompt_for_row(0, prompt_order::row_then_column), 0);
     }},
    {"the longest cell prompt, row first",
     [](text_input&, text_output& out) {
         write_cell_prompt(out, prompt_for_row(2147483646, prompt_order::row_then_column),
                           2147483646);
     }},
    {"a cell prompt, column first",
     [](text_input&, text_output& out) {
         write_cell_prompt(out, prompt_for_row(1000000000, prompt_order::column_then_row), 99);
     }},
    {"a matrix entered, its heading and prompts",
     [](text_input& in, text_output& out) {
         std::int32_t row0[2]{};
         std::int32_t row1[2]{};
         std::int32_t* rows[2]{row0, row1};
         std::int32_t size = 0;
         std::int32_t entry_value = 0;
         ask_matrix_size(in, out, size);
         enter_matrix(in, out, heading_of_b, rows, size, prompt_order::column_then_row,
                      entry_value);
     }},
    {"a cell of each type",
     [](text_input&, text_output& out) {
         const std::int32_t* a[1]{cells_a0};
         const std::int64_t* s[1]{cells_s0};
         print_matrix(out, "", a, 1);
         print_matrix(out, "", s, 1);
     }},
    {"rows of each type, and the display",
     [](text_input&, text_output& out) {
         std::int32_t a0[2]{cells_a0[0], cells_a0[1]};
         std::int32_t a1[2]{cells_a1[0], cells_a1[1]};
         std::int64_t s0[2]{cells_s0[0], cells_s0[1]};
         std::int64_t s1[2]{cells_s1[0], cells_s1[1]};
         std::int32_t* a[2]{a0, a1};
         std::int64_t* s[2]{s0, s1};
         show_results(out, matrix_set{2, a, a, s, 2, real_heap()});
     }},
    {"a row wider than the buffer",
     [](text_input&, text_output& out) {
         const std::int64_t* rows[wide]{wide_row, wide_row, wide_row, wide_row, wide_row, wide_row};
         print_matrix(out, "H", rows, wide);
     }},
    {"decimals",
     [](text_input&, text_output& out) {
         write_decimal(out, std::numeric_limits<std::int64_t>::min());
         write_decimal(out, 7);
         write_decimal(out, -1000000007);
         write_decimal(out, std::numeric_limits<std::int64_t>::max());
     }},
    {"the messages",
     [](text_input&, text_output& out) {
         for (const std::string& message :
              {dialogue_text::banner, dialogue_text::size_question, dialogue_text::size_asked_again,
               dialogue_text::heading_a, dialogue_text::input_ended, dialogue_text::table_refused,
               dialogue_text::row_refused(2147483646)}) {
             write_text(out, message);
         }
     }},
    {"a text longer than the buffer",
     [](text_input&, text_output& out) {
         write_text(out, std::string(least_output_capacity + 3, 'L'));
     }},
};

// What `place` writes after `filler`, with the output in `buffer` and the
// answers read from memory.
template <std::size_t Capacity>
std::string written_after(const std::string& filler, place_text place, char (&buffer)[Capacity]) {
    std::string written;
    text_output out = output_through(append_to_string, &written, buffer);
    memory_source source{answers, 0, 0};
    char input_buffer[64];
    text_input in = memory_input(source, input_buffer, sizeof input_buffer, &out);
    write_text(out, filler);
    place(in, out);
    flush_output(out);
    return written;
}

TEST(BufferEnd, EveryTextIsWrittenWholeWhereverInTheBufferItBegins) {
    static char large[std::size_t{1} << 16];
    for (const text_case& c : text_cases) {
        SCOPED_TRACE(c.name);
        const std::string alone = written_after("", c.place, large);
        for (std::size_t filled = 0; filled <= least_output_capacity; ++filled) {
            SCOPED_TRACE(filled);
            const std::string filler(filled, 'x');
            guarded_buffer small{};
            std::memset(small.guard, guard_byte, sizeof small.guard);
            EXPECT_EQ(written_after(filler, c.place, small.buffer), filler + alone);
            EXPECT_EQ(std::string(small.guard, sizeof small.guard),
                      std::string(sizeof small.guard, guard_byte))
                << "written past the buffer's end";
        }
    }
}

}  // namespace
