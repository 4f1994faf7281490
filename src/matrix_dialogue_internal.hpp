// The dialogue's own parts, for the dialogue, its tests and the
// microbenchmark of its prompts; the program itself sees only
// matrix_dialogue.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "matrix_dialogue.hpp"
#include "text_io.hpp"

// The question for a cell names it in the prompt order. Along a row only the
// column changes, so the text around it is made once per row.
struct row_prompt {
    char before[48];  // the text before the column (room for any row)
    std::size_t before_size;
    char after[16];  // the text after it (room for any row)
    std::size_t after_size;
};
row_prompt prompt_for_row(std::int32_t row, prompt_order order);

// Writes the cell's prompt: the row's text around the column.
void write_cell_prompt(text_output& out, const row_prompt& prompt, std::int32_t column);

// Signed decimal, no padding, no leading zeros (as "%d" writes it), placed
// in room for the longest: the row of a refusal.
void write_decimal(text_output& out, std::int64_t value);
