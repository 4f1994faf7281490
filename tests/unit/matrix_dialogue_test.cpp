// The entry of a matrix, the sum and the display, over memory streams.
#include "matrix_dialogue.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "dialogue_texts.hpp"
#include "memory_streams.hpp"

namespace {

using dialogue_text::cell_prompt;

struct grid2 {
    std::int32_t row0[2];
    std::int32_t row1[2];
    std::int32_t* rows[2]{row0, row1};
};

TEST(EnterMatrix, AsksRowByRowAndNamesTheCellAsAsked) {
    for (const prompt_order order :
         {prompt_order::row_then_column, prompt_order::column_then_row}) {
        const bool column_first = order == prompt_order::column_then_row;
        SCOPED_TRACE(column_first ? "column first" : "row first");
        memory_streams streams;
        open_memory_streams(streams, "1\n2\n3\n4\n");
        grid2 grid{};
        std::int32_t entry_value = 0;
        ASSERT_EQ(enter_matrix(streams.in, streams.sink.out, "H", grid.rows, 2, order, entry_value),
                  run_outcome::done);
        const std::string expected = column_first ? "H" + cell_prompt(0, 0) + cell_prompt(1, 0) +
                                                        cell_prompt(0, 1) + cell_prompt(1, 1)
                                                  : "H" + cell_prompt(0, 0) + cell_prompt(0, 1) +
                                                        cell_prompt(1, 0) + cell_prompt(1, 1);
        EXPECT_EQ(written(streams), expected);
        EXPECT_EQ(grid.row0[0], 1);
        EXPECT_EQ(grid.row0[1], 2);
        EXPECT_EQ(grid.row1[0], 3);
        EXPECT_EQ(grid.row1[1], 4);
    }
}

TEST(EnterMatrix, AnAnswerThatIsNotANumberStoresTheLastNumber) {
    memory_streams streams;
    open_memory_streams(streams, "x\n5\n99999999999\n-\n");
    grid2 grid{};
    std::int32_t entry_value = -4;  // left over from earlier cells
    ASSERT_EQ(enter_matrix(streams.in, streams.sink.out, "", grid.rows, 2,
                           prompt_order::row_then_column, entry_value),
              run_outcome::done);
    EXPECT_EQ(grid.row0[0], -4);
    EXPECT_EQ(grid.row0[1], 5);
    EXPECT_EQ(grid.row1[0], 5);
    EXPECT_EQ(grid.row1[1], 5);
    EXPECT_EQ(entry_value, 5);
}

TEST(EnterMatrix, EndOfInputEndsTheEntry) {
    memory_streams streams;
    open_memory_streams(streams, "1\n2\n");
    grid2 grid{};
    std::int32_t entry_value = 0;
    EXPECT_EQ(enter_matrix(streams.in, streams.sink.out, "", grid.rows, 2,
                           prompt_order::row_then_column, entry_value),
              run_outcome::input_ended);
    EXPECT_EQ(written(streams), cell_prompt(0, 0) + cell_prompt(0, 1) + cell_prompt(1, 0));
}

// A writer that takes the first `accepted` blocks and refuses every later
// one, counting them all.
struct failing_writer {
    int accepted;
    int blocks;
};

bool write_until_refused(void* context, const char* /*data*/, std::size_t /*size*/) {
    auto& writer = *static_cast<failing_writer*>(context);
    return writer.blocks++ < writer.accepted;
}

TEST(EnterMatrix, APromptThatCannotBeWrittenEndsTheEntryBeforeItsAnswerIsStored) {
    // Every answer arrives with the first read, which writes out the first
    // prompt. The fourth prompt does not fit in what is left of the buffer,
    // and writing the buffer out fails; its answer is already buffered, but
    // not stored.
    failing_writer writer{1, 0};
    char out_buffer[least_output_capacity];
    text_output out = output_through(write_until_refused, &writer, out_buffer);
    memory_source source{"1\n2\n3\n4\n", 0, 0};
    char in_buffer[64];
    text_input in = memory_input(source, in_buffer, sizeof in_buffer, &out);
    grid2 grid{};
    std::int32_t entry_value = 0;
    EXPECT_EQ(enter_matrix(in, out, "", grid.rows, 2, prompt_order::row_then_column, entry_value),
              run_outcome::output_failed);
    EXPECT_EQ(grid.row0[0], 1);
    EXPECT_EQ(grid.row0[1], 2);
    EXPECT_EQ(grid.row1[0], 3);
    EXPECT_EQ(grid.row1[1], 0);
    EXPECT_EQ(writer.blocks, 2);
}

// The second prompt is written out only when the rest of its answer's line
// must be read, and that write fails: the entry ends with output_failed,
// the answer is not stored and nothing more is read. A reader that went on
// after the failed write would find no end to the line and loop for ever
// (ctest's time limit stops the test then).
struct cut_line_case {
    const char* name;
    std::string input;
    std::size_t chunk;  // bytes per read (0: as many as fit)
};

const cut_line_case cut_line_cases[] = {
    {"a line longer than the input buffer", "1\n7 " + std::string(200, 'x') + "\n3\n4\n", 0},
    {"junk after the number, split across reads",
     "1\n25 abc"
     "def\n3\n4\n",
     8},
    {"digits split across reads",
     "1\n2"
     "5\n3\n4\n",
     3},
    {"blanks before the number, split across reads",
     "1\n  "
     "  6\n3\n4\n",
     5},
};

TEST(EnterMatrix, OutputFailingWhileTheRestOfALineIsReadEndsTheEntry) {
    for (const cut_line_case& c : cut_line_cases) {
        SCOPED_TRACE(c.name);
        failing_writer writer{1, 0};
        char out_buffer[least_output_capacity];
        text_output out = output_through(write_until_refused, &writer, out_buffer);
        memory_source source{c.input, 0, c.chunk};
        char in_buffer[64];
        text_input in = memory_input(source, in_buffer, sizeof in_buffer, &out);
        grid2 grid{};
        std::int32_t entry_value = 0;
        EXPECT_EQ(
            enter_matrix(in, out, "", grid.rows, 2, prompt_order::row_then_column, entry_value),
            run_outcome::output_failed);
        EXPECT_EQ(grid.row0[0], 1);
        EXPECT_EQ(grid.row0[1], 0);
        EXPECT_EQ(writer.blocks, 2);
        const std::size_t first_read = c.chunk == 0 ? sizeof in_buffer : c.chunk;
        EXPECT_EQ(source.position, first_read);
    }
}

TEST(SumAndDisplay, SumsAreExactAndCellsAreWrittenUnaligned) {
    std::int32_t a0[2]{2147483647, -2147483647 - 1};
    std::int32_t a1[2]{-3, 10};
    std::int32_t b0[2]{1, -1};
    std::int32_t b1[2]{0, 2};
    std::int64_t s0[2]{};
    std::int64_t s1[2]{};
    std::int32_t* a[2]{a0, a1};
    std::int32_t* b[2]{b0, b1};
    std::int64_t* s[2]{s0, s1};
    matrix_set set{2, a, b, s, 2, real_heap()};
    add_matrices(set);
    EXPECT_EQ(s0[0], 2147483648LL);
    EXPECT_EQ(s0[1], -2147483649LL);

    memory_output sink;
    open_memory_output(sink);
    ASSERT_EQ(show_results(sink.out, set), run_outcome::done);
    flush_output(sink.out);
    EXPECT_EQ(sink.written,
              dialogue_text::display(" 2147483647  -2147483648 \n -3  10 \n", " 1  -1 \n 0  2 \n",
                                     " 2147483648  -2147483649 \n -3  12 \n"));
}

// A row goes straight into the buffer when it fits there whole, and cell by
// cell when it does not (the memory output's buffer holds
// least_output_capacity bytes, less than six of the longest cells); both
// write the same text.
TEST(SumAndDisplay, RowsWiderThanTheBufferAreWrittenCellByCell) {
    constexpr int order = 6;
    const std::int64_t row0[order]{INT64_MIN, -4294967296LL, 4294967296LL, 1, -1, 0};
    const std::int64_t row1[order]{0, -9, 99999999, 10, -10, 100};
    const std::int64_t row2[order]{100000000, -999999999, INT64_MAX, 12, 123, -1234};
    const std::int64_t row3[order]{};
    const std::int64_t row4[order]{};
    const std::int64_t row5[order]{};
    const std::int64_t* const rows[order]{row0, row1, row2, row3, row4, row5};
    static_assert(order * (2 + 20) + 1 > least_output_capacity);
    std::string expected = "H";
    for (const std::int64_t* row : rows) {
        for (int column = 0; column < order; ++column) {
            expected += " " + std::to_string(row[column]) + " ";
        }
        expected += "\n";
    }
    for (const std::int32_t size : {1, order}) {
        SCOPED_TRACE(size);
        memory_output sink;
        open_memory_output(sink);
        print_matrix(sink.out, "H", rows, size);
        flush_output(sink.out);
        EXPECT_EQ(sink.written, size != 1 ? expected : "H " + std::to_string(INT64_MIN) + " \n");
    }
}

// Cells of rows wider than the buffer are each placed in room for the
// longest cell, found after the pending text or after writing it out: rows
// of the longest cells of each type, so that the buffer ends at many places
// within a cell.
template <typename Cell>
void expect_long_cells_written_whole() {
    constexpr std::int32_t size = 6;
    Cell cells[size][size];
    const Cell* rows[size];
    std::string expected = "H";
    for (std::int32_t row = 0; row < size; ++row) {
        for (std::int32_t column = 0; column < size; ++column) {
            const Cell value = (row + column) % 2 == 0 ? std::numeric_limits<Cell>::min()
                                                       : std::numeric_limits<Cell>::max();
            cells[row][column] = value;
            expected += " " + std::to_string(value) + " ";
        }
        rows[row] = cells[row];
        expected += "\n";
    }
    memory_output sink;
    open_memory_output(sink);
    print_matrix(sink.out, "H", rows, size);
    ASSERT_TRUE(flush_output(sink.out));
    EXPECT_EQ(sink.written, expected);
}

TEST(SumAndDisplay, LongCellsOfWideRowsAreWrittenWholeWhereverTheBufferEnds) {
    expect_long_cells_written_whole<std::int32_t>();
    expect_long_cells_written_whole<std::int64_t>();
}

// Once a write has failed nothing more reaches the writer: not the row that
// did not fit, no later row, no heading.
TEST(SumAndDisplay, AFailedWriteEndsTheDisplay) {
    std::int32_t a0[2]{2147483647, -2147483647 - 1};
    std::int32_t a1[2]{-3, 10};
    std::int64_t s0[2]{};
    std::int64_t s1[2]{};
    std::int32_t* a[2]{a0, a1};
    std::int64_t* s[2]{s0, s1};
    matrix_set set{2, a, a, s, 2, real_heap()};
    failing_writer writer{0, 0};
    char buffer[least_output_capacity];
    text_output out = output_through(write_until_refused, &writer, buffer);
    EXPECT_EQ(show_results(out, set), run_outcome::output_failed);
    EXPECT_EQ(writer.blocks, 1);
}

}  // namespace
