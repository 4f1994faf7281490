// The order's question, the refusal messages, the entry of a matrix, the sum
// and the display, over memory streams. (Every text begun at every place in
// the output buffer: buffer_end_test.cpp.)
#include "matrix_dialogue.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "expected_texts.hpp"
#include "memory_streams.hpp"

namespace {

using dialogue_text::cell_prompt;

struct size_case {
    std::string input;
    run_outcome outcome;
    std::int32_t size;  // when done
    int repeated;       // how many times the longer question is written
};

const size_case size_cases[] = {
    {"2\n", run_outcome::done, 2, 0},
    {"1\n0\n-5\n3\n", run_outcome::done, 3, 3},
    {"abc\n4\n", run_outcome::done, 4, 1},
    {"1\nabc\n4\n", run_outcome::done, 4, 2},
    {"\n\n5\n", run_outcome::done, 5, 0},
    {"0x10\n2\n", run_outcome::done, 2, 1},
    {"2147483648\n2\n", run_outcome::done, 2, 1},
    {"4294967298\n7\n", run_outcome::done, 7, 1},
    {"2147483647\n", run_outcome::done, 2147483647, 0},
    {"", run_outcome::input_ended, 0, 0},
    {"1\n", run_outcome::input_ended, 0, 1},
    {"1\n  \n", run_outcome::input_ended, 0, 1},
};

TEST(SizeDialogue, AsksAgainUntilTheSizeIsAtLeastTwo) {
    for (const size_case& c : size_cases) {
        SCOPED_TRACE("input \"" + c.input + "\"");
        memory_streams streams;
        open_memory_streams(streams, c.input);
        std::int32_t size = -1;
        EXPECT_EQ(ask_matrix_size(streams.in, streams.sink.out, size), c.outcome);
        if (c.outcome == run_outcome::done) {
            EXPECT_EQ(size, c.size);
        }
        std::string expected = dialogue_text::size_question;
        for (int i = 0; i < c.repeated; ++i) {
            expected += dialogue_text::size_asked_again;
        }
        EXPECT_EQ(written(streams), expected);
    }
}

// What the heap refused, told in its message: any table the same way, a row
// by its index.
struct refusal_case {
    storage_refusal refusal;
    std::string message;
};

const refusal_case refusal_cases[] = {
    {{true, 0}, dialogue_text::table_refused},
    {{true, 7}, dialogue_text::table_refused},
    {{false, 0}, dialogue_text::row_refused(0)},
    {{false, 11}, dialogue_text::row_refused(11)},
    {{false, 2147483646}, dialogue_text::row_refused(2147483646)},
};

TEST(RefusalMessage, NamesTheTableOrTheRowRefused) {
    for (const refusal_case& c : refusal_cases) {
        SCOPED_TRACE(c.message);
        memory_output sink;
        open_memory_output(sink);
        write_refusal(sink.out, c.refusal);
        ASSERT_TRUE(flush_output(sink.out));
        EXPECT_EQ(sink.written, c.message);
    }
}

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
