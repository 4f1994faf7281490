// The dialogue's own parts, for the dialogue, its tests and the
// microbenchmark of its prompts; the program itself sees only
// matrix_dialogue.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogue_texts.hpp"
#include "matrix_dialogue.hpp"
#include "text_io.hpp"

// The digits of the largest row index, 2147483646.
constexpr std::size_t longest_row_index = 10;

// A size rounded up to whole 8-byte words: the row's texts are copied whole
// (write_cell_prompt), in copies of one size the compiler knows.
constexpr std::size_t in_whole_words(std::size_t size) {
    return (size + 7) / 8 * 8;
}

// The question for a cell names it in the prompt order. Along a row only the
// column changes, so the text around it is made once per row: with the row
// first, the prompt's start, the row and the middle before the column and
// its end after it; with the column first, the start before it and the
// middle, the row and the end after it. Each side has room for the longer.
struct row_prompt {
    char before[in_whole_words(dialogue_texts::cell_prompt_start.size() + longest_row_index +
                               dialogue_texts::cell_prompt_middle.size())];
    std::size_t before_size;
    char after[in_whole_words(dialogue_texts::cell_prompt_middle.size() + longest_row_index +
                              dialogue_texts::cell_prompt_end.size())];
    std::size_t after_size;
};
row_prompt prompt_for_row(std::int32_t row, prompt_order order);

// Writes the cell's prompt: the row's text around the column.
void write_cell_prompt(text_output& out, const row_prompt& prompt, std::int32_t column);

// Signed decimal, no padding, no leading zeros (as "%d" writes it), placed
// in room for the longest: the row of a refusal.
void write_decimal(text_output& out, std::int64_t value);
