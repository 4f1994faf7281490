// The entry rule over arbitrary bytes, checked against a model written from
// the rule alone.
#include "read_number_check.hpp"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "memory_streams.hpp"
#include "number_entry.hpp"
#include "text_io.hpp"

namespace {

// Runs one input through read_number and through a small model, answer by answer, and returns a
// text naming the first difference. check_read_number serves the bytes from memory in the sizes
// picked by the first byte, writes a prompt ahead of each round, then compares outcome, target and
// the start of the next answer. Program and model keep separate targets and positions, so a
// difference in carried state shows up too. watched_read and count_block sit beneath the input and
// the output and share the counters that tell whether a prompt was still held back during a read.
constexpr std::size_t buffer_sizes[16] = {64, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 17, 31, 32, 4096};
// Not zero, so a target wrongly set to 0 by a rejected answer differs from one that was kept.
constexpr std::int32_t first_target = 77;

// ---- The reference model, written from the rule alone. ----

struct model_answer {
    // The model gives only done or input_ended; a rejected number is still done, with no value.
    run_outcome outcome;
    std::optional<std::int32_t> value;  // nullopt: the target is kept
    std::size_t next;                   // where the next answer begins
};

bool model_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool model_digit(char c) {
    return c >= '0' && c <= '9';
}

model_answer model_read(std::string_view bytes, std::size_t position) {
    // Newlines are blanks here, so empty lines are skipped and do not count as answers.
    while (position < bytes.size() && model_blank(bytes[position])) {
        ++position;
    }
    if (position == bytes.size()) {
        return {run_outcome::input_ended, std::nullopt, position};
    }
    const std::size_t token_start = position;
    if (bytes[position] == '+' || bytes[position] == '-') {
        ++position;
    }
    const std::size_t digits_start = position;
    while (position < bytes.size() && model_digit(bytes[position])) {
        ++position;
    }
    // Stays empty for a token without digits, such as "abc" or a lone "-".
    std::optional<std::int32_t> value;
    if (position > digits_start) {
        // The token alone, so that strtoll sees no blanks and no other bytes.
        const std::string token(bytes.substr(token_start, position - token_start));
        char* token_end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old value must be
        // removed first.
        errno = 0;
        const long long parsed = std::strtoll(token.c_str(), &token_end, 10);
        // 2147483648 fits a long long but exceeds INT32_MAX, so it gives no value; a token of
        // thirty digits is caught by errno instead.
        if (errno == 0 && token_end == token.c_str() + token.size() && parsed >= INT32_MIN &&
            parsed <= INT32_MAX) {
            value = static_cast<std::int32_t>(parsed);
        }
    }
    // The rest of the line is dropped with the answer: for "+4 and\n9" the token ends at 2, the
    // newline is at 6, and the next answer begins at 7.
    const std::size_t newline = bytes.find('\n', position);
    return {run_outcome::done, value,
            newline == std::string_view::npos ? bytes.size() : newline + 1};
}

// ---- The program's entry rule, over memory. ----

// Counts what the linked output writes.
bool count_block(void* context, const char* /*data*/, std::size_t size) {
    *static_cast<std::size_t*>(context) += size;
    // Every block is accepted, which is why the model needs no outcome for failed output.
    return true;
}

// Wraps the memory reader to check that every prompt is written out
// whenever a read is made: each prompt is prompt_size bytes.
constexpr std::size_t prompt_size = 3;

struct watched_reader {
    // The three pointers refer to locals of check_read_number, which must outlive the input that
    // reads through them.
    memory_source* source;
    const std::size_t* written;
    const std::size_t* prompts;
    bool read_with_output_pending;
};

std::ptrdiff_t watched_read(void* context, char* buffer, std::size_t capacity) {
    auto& reader = *static_cast<watched_reader*>(context);
    // After two prompts, 6 bytes must have reached count_block. The flag is never reset, so one
    // early read is enough to fail the check.
    if (*reader.written != *reader.prompts * prompt_size) {
        reader.read_with_output_pending = true;
    }
    return read_memory(reader.source, buffer, capacity);
}

const char* name_of(run_outcome outcome) {
    switch (outcome) {
    case run_outcome::done:
        return "done";
    case run_outcome::input_ended:
        return "input_ended";
    case run_outcome::output_failed:
        return "output_failed";
    case run_outcome::storage_refused:
        return "storage_refused";
    }
    return "?";
}

// Expected comes before actual in the parameters, although the text names the actual value first.
std::string describe(std::size_t answer, const char* what, const std::string& expected,
                     const std::string& actual) {
    return "answer " + std::to_string(answer) + ": " + what + " " + actual + ", expected " +
           expected;
}

}  // namespace

std::string check_read_number(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there are no sizes to choose, and data is not touched.
    if (size == 0) {
        return {};
    }
    const std::size_t chunk = data[0] & 0x0fU;
    char buffer[4096];
    // The shift leaves 0 to 15, one index for each table entry, and the largest entry equals the
    // size of buffer. A first byte of 0x21 gives chunk 1 and capacity 2.
    const std::size_t capacity = buffer_sizes[data[0] >> 4U];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::size_t written = 0;
    char output_buffer[least_output_capacity];
    text_output out = output_through(count_block, &written, output_buffer);
    memory_source source{bytes, 0, chunk};
    std::size_t prompts = 0;
    watched_reader reader{&source, &written, &prompts, false};
    text_input in = input_through(watched_read, &reader, buffer, capacity, &out);

    std::int32_t target = first_target;
    std::int32_t model_target = first_target;
    std::size_t model_position = 0;
    // Every answer takes at least one byte, so this many answers end any input.
    for (std::size_t answer = 0; answer <= bytes.size() + 1; ++answer) {
        write_text(out, std::string_view("?: ", prompt_size));
        // Counted before read_number runs, since watched_read compares against this number during
        // that call.
        ++prompts;
        const model_answer expected = model_read(bytes, model_position);
        const run_outcome outcome = read_number(in, target);
        if (outcome != expected.outcome) {
            return describe(answer, "outcome", name_of(expected.outcome), name_of(outcome));
        }
        // Without a value the model keeps its earlier target: after "5\nabc\n" both targets must
        // still be 5.
        if (expected.value) {
            model_target = *expected.value;
        }
        if (target != model_target) {
            return describe(answer, "target", std::to_string(model_target), std::to_string(target));
        }
        model_position = expected.next;
        // Bytes taken from the source but still buffered belong to later answers: with 8 taken and
        // 3 unread, the next answer begins at byte 5.
        const std::size_t position = source.position - unread_input(in).size();
        if (position != model_position) {
            return describe(answer, "next answer at byte", std::to_string(model_position),
                            std::to_string(position));
        }
        if (reader.read_with_output_pending) {
            return describe(answer, "read while output was pending", "no", "yes");
        }
        if (outcome == run_outcome::input_ended) {
            // The end stays the end, and every prompt was written out.
            if (read_number(in, target) != run_outcome::input_ended || target != model_target) {
                return describe(answer, "answer after the end", "input_ended, target kept",
                                "something else");
            }
            // Prompts may still sit in output_buffer, so the total is compared only after a flush.
            flush_output(out);
            if (written != prompts * prompt_size) {
                return describe(answer, "bytes of prompts written",
                                std::to_string(prompts * prompt_size), std::to_string(written));
            }
            return {};
        }
    }
    return "the input never ended";
}
