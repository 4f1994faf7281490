#include "text_io.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogue_texts.hpp"
#include "memory_streams.hpp"
#include "number_entry.hpp"

namespace {

std::string decimal(std::int64_t value) {
    memory_output sink;
    open_memory_output(sink);
    write_decimal(sink.out, value);
    flush_output(sink.out);
    return sink.written;
}

TEST(WriteDecimal, WritesSignedDecimalWithoutPadding) {
    EXPECT_EQ(decimal(0), "0");
    EXPECT_EQ(decimal(7), "7");
    EXPECT_EQ(decimal(-3), "-3");
    EXPECT_EQ(decimal(1000), "1000");
    EXPECT_EQ(decimal(2147483647), "2147483647");
    EXPECT_EQ(decimal(-2147483648LL), "-2147483648");
    EXPECT_EQ(decimal(4294967294LL), "4294967294");
    EXPECT_EQ(decimal(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(decimal(INT64_MIN), "-9223372036854775808");
    // Every change of length, where the digits are counted and placed.
    std::int64_t power = 1;
    for (int length = 1; length <= 18; ++length) {
        SCOPED_TRACE(length);
        power *= 10;
        EXPECT_EQ(decimal(power - 1), std::to_string(power - 1));
        EXPECT_EQ(decimal(power), std::to_string(power));
        EXPECT_EQ(decimal(-power + 1), std::to_string(-power + 1));
        EXPECT_EQ(decimal(-power), std::to_string(-power));
    }
    // Zeros inside a number, where pairs and words of digits meet.
    EXPECT_EQ(decimal(1000000007), "1000000007");
    EXPECT_EQ(decimal(-20000300), "-20000300");
    EXPECT_EQ(decimal(4294967295LL), "4294967295");
    EXPECT_EQ(decimal(4294967296LL), "4294967296");
    EXPECT_EQ(decimal(-4294967296LL), "-4294967296");
}

// Every length up to eleven digits is placed without a branch on it: a sweep
// through the range, both signs, against the standard library's digits.
TEST(WriteDecimal, AgreesWithToStringAcrossTheCellRange) {
    for (std::int64_t value = 0; value < 20000000000LL; value += 9999991) {
        ASSERT_EQ(decimal(value), std::to_string(value));
        ASSERT_EQ(decimal(-value), std::to_string(-value));
    }
    for (std::int64_t value = 0; value < 100000; value += 7) {
        ASSERT_EQ(decimal(value), std::to_string(value));
    }
}

// Records every block it is given.
struct block_log {
    std::vector<std::string> blocks;
    bool refuse = false;
};

bool log_block(void* context, const char* data, std::size_t size) {
    auto& log = *static_cast<block_log*>(context);
    log.blocks.emplace_back(data, size);
    return !log.refuse;
}

TEST(TextOutput, CollectsWritesIntoBlocks) {
    block_log log;
    char buffer[8];
    text_output out{log_block, &log, buffer, sizeof buffer, 0, false};
    write_text(out, "abc");
    write_text(out, "defgh");
    EXPECT_TRUE(log.blocks.empty());
    write_text(out, "ij");          // does not fit: the full buffer goes first
    write_text(out, "0123456789");  // larger than the buffer: written as it is
    ASSERT_TRUE(flush_output(out));
    EXPECT_EQ(log.blocks, (std::vector<std::string>{"abcdefgh", "ij", "0123456789"}));
}

TEST(TextOutput, AFailedWriteIsRememberedAndLaterWritesAreDropped) {
    block_log log;
    log.refuse = true;
    char buffer[4];
    text_output out{log_block, &log, buffer, sizeof buffer, 0, false};
    write_text(out, "abc");
    EXPECT_FALSE(out.failed);
    EXPECT_FALSE(flush_output(out));
    EXPECT_TRUE(out.failed);
    write_text(out, "more than the buffer holds");
    EXPECT_FALSE(flush_output(out));
    EXPECT_EQ(log.blocks.size(), 1U);
}

// Input that records, at every read, what the output had written by then.
struct watched_input {
    memory_source source;
    memory_output* sink;
    std::vector<std::string> written_at_each_read;
};

std::ptrdiff_t read_one_line(void* context, char* buffer, std::size_t capacity) {
    auto& watched = *static_cast<watched_input*>(context);
    watched.written_at_each_read.push_back(watched.sink->written);
    std::size_t size = 0;
    auto& source = watched.source;
    while (size < capacity && source.position < source.bytes.size()) {
        const char c = source.bytes[source.position++];
        buffer[size++] = c;
        if (c == '\n') {
            break;
        }
    }
    return static_cast<std::ptrdiff_t>(size);
}

TEST(TextInput, EveryPromptIsWrittenOutBeforeItsAnswerIsAwaited) {
    memory_output sink;
    open_memory_output(sink);
    watched_input watched{memory_source{"1\n2\n", 0, 0}, &sink, {}};
    char buffer[16];
    text_input in{read_one_line, &watched, buffer, sizeof buffer, 0, 0, false, &sink.out};

    std::int32_t size = 0;
    ASSERT_EQ(ask_matrix_size(in, sink.out, size), run_outcome::done);
    const std::string& first = dialogue_text::size_question;
    const std::string& repeated = dialogue_text::size_asked_again;
    EXPECT_EQ(watched.written_at_each_read, (std::vector<std::string>{first, first + repeated}));
}

TEST(TextInput, ReadsNoMoreOnceOutputHasFailed) {
    block_log log;
    log.refuse = true;
    char out_buffer[64];
    text_output out{log_block, &log, out_buffer, sizeof out_buffer, 0, false};
    memory_source source{"5\n", 0, 0};
    char in_buffer[16];
    text_input in = memory_input(source, in_buffer, sizeof in_buffer, &out);

    std::int32_t size = 0;
    EXPECT_EQ(ask_matrix_size(in, out, size), run_outcome::output_failed);
    EXPECT_EQ(source.position, 0U);
}

}  // namespace
