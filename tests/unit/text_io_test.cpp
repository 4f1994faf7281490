// The output buffer and its one way in, and reads made only after the
// pending output is written out.
#include "text_io.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expected_texts.hpp"
#include "matrix_dialogue.hpp"
#include "memory_streams.hpp"
#include "number_entry.hpp"

namespace {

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
    char buffer[least_output_capacity];
    text_output out = output_through(log_block, &log, buffer);
    const std::string first(100, 'a');
    const std::string filling(sizeof buffer - first.size(), 'b');
    const std::string larger(sizeof buffer + 1, 'L');
    write_text(out, first);
    write_text(out, filling);
    EXPECT_TRUE(log.blocks.empty());
    write_text(out, "ij");    // does not fit: the full buffer goes first
    write_text(out, larger);  // larger than the buffer: written as it is
    ASSERT_TRUE(flush_output(out));
    EXPECT_EQ(log.blocks, (std::vector<std::string>{first + filling, "ij", larger}));
}

// A write reaches the writer in two ways: the buffer, once it is full or
// flushed, and a block larger than the buffer, as it is. A refusal either way
// is remembered, and everything after it is dropped, text placed in reserved
// room too.
TEST(TextOutput, AFailedWriteIsRememberedAndLaterWritesAreDropped) {
    for (const std::string& first_write :
         {std::string("abc"), std::string(least_output_capacity + 1, 'L')}) {
        SCOPED_TRACE(first_write.size());
        block_log log;
        log.refuse = true;
        char buffer[least_output_capacity];
        text_output out = output_through(log_block, &log, buffer);
        write_text(out, first_write);
        if (first_write.size() < sizeof buffer) {
            EXPECT_FALSE(output_has_failed(out));
            EXPECT_FALSE(flush_output(out));
        }
        EXPECT_TRUE(output_has_failed(out));
        write_text(out, std::string(sizeof buffer + 1, 'm'));  // more than the buffer holds
        char* const room = reserve_output(out, 2);
        room[0] = '-';
        room[1] = '7';
        commit_output(out, room + 2);
        EXPECT_FALSE(flush_output(out));
        EXPECT_EQ(log.blocks, std::vector<std::string>{first_write});
    }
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
    text_input in = input_through(read_one_line, &watched, buffer, sizeof buffer, &sink.out);

    std::int32_t size = 0;
    ASSERT_EQ(ask_matrix_size(in, sink.out, size), run_outcome::done);
    const std::string& first = dialogue_text::size_question;
    const std::string& repeated = dialogue_text::size_asked_again;
    EXPECT_EQ(watched.written_at_each_read, (std::vector<std::string>{first, first + repeated}));
}

TEST(TextInput, ReadsNoMoreOnceOutputHasFailed) {
    block_log log;
    log.refuse = true;
    char out_buffer[least_output_capacity];
    text_output out = output_through(log_block, &log, out_buffer);
    memory_source source{"5\n", 0, 0};
    char in_buffer[16];
    text_input in = memory_input(source, in_buffer, sizeof in_buffer, &out);

    std::int32_t size = 0;
    EXPECT_EQ(ask_matrix_size(in, out, size), run_outcome::output_failed);
    EXPECT_EQ(source.position, 0U);
}

// A refill reads only once every byte read so far has been consumed, and
// keeps those that have not.
TEST(TextInput, ARefillReadsOnlyOnceTheBufferIsConsumed) {
    memory_source source{"ab", 0, 1};
    char buffer[16];
    text_input in = memory_input(source, buffer, sizeof buffer, nullptr);
    ASSERT_TRUE(refill_input(in));
    ASSERT_TRUE(refill_input(in));
    EXPECT_EQ(source.position, 1U);
    EXPECT_EQ(unread_input(in), "a");
    consume_input(in, 1);
    ASSERT_TRUE(refill_input(in));
    EXPECT_EQ(unread_input(in), "b");
}

// The end of input is met once: a terminal's Ctrl-D, say, is not waited for
// a second time.
std::ptrdiff_t count_read_at_end(void* context, char* /*buffer*/, std::size_t /*capacity*/) {
    ++*static_cast<int*>(context);
    return 0;
}

TEST(TextInput, NothingIsReadOnceTheInputHasEnded) {
    int reads = 0;
    char buffer[16];
    text_input in = input_through(count_read_at_end, &reads, buffer, sizeof buffer, nullptr);
    std::int32_t target = 0;
    EXPECT_EQ(read_number(in, target), run_outcome::input_ended);
    EXPECT_EQ(read_number(in, target), run_outcome::input_ended);
    EXPECT_FALSE(refill_input(in));
    EXPECT_TRUE(input_has_ended(in));
    EXPECT_EQ(reads, 1);
}

}  // namespace
