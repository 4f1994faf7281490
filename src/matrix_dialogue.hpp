// The dialogue of a run: the order's question, the message when the heap
// refuses, the entry of the two matrices cell by cell, their sum and the
// display. Its texts are those of dialogue_texts.hpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "matrix_storage.hpp"
#include "run_outcome.hpp"
#include "text_io.hpp"

// How a cell's prompt names it: "(row, column)" or "(column, row)".
enum class prompt_order { row_then_column, column_then_row };

// Asks for the order of the matrices until an answer of at least 2 arrives.
// `matrix_size` is set only when the outcome is done.
run_outcome ask_matrix_size(text_input& in, text_output& out, std::int32_t& matrix_size);

// Tells what the heap refused: a row table, or the rows of an index.
void write_refusal(text_output& out, const storage_refusal& refusal);

// Writes `heading`, then asks for every cell in row-major order, its prompt
// naming the cell in `order`, and stores each answer. An answer that is not a
// number stores `entry_value` as it stands: the last number entered, for
// either matrix.
run_outcome enter_matrix(text_input& in, text_output& out, std::string_view heading,
                         std::int32_t** matrix, std::int32_t size, prompt_order order,
                         std::int32_t& entry_value);

// Every sum cell is the exact sum of the two cells.
void add_matrices(matrix_set& set);

// The heading, then each row as " %d " per cell and a newline.
void print_matrix(text_output& out, std::string_view heading, const std::int32_t* const* matrix,
                  std::int32_t size);
void print_matrix(text_output& out, std::string_view heading, const std::int64_t* const* matrix,
                  std::int32_t size);

// A, B and the sum, then two newlines. Returns output_failed when a write
// failed, at the latest after the row during which it failed.
run_outcome show_results(text_output& out, const matrix_set& set);
