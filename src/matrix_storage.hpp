// Storage for the three matrices of a run: A and B of 32-bit cells, and
// their sum of 64-bit cells, so that every sum is exact.
//
// Each matrix is a table of row pointers, and each row is a block of its own.
// Every block is obtained from and given back to a heap interface, the real
// heap unless a caller supplies another. Cells are not initialised.
#pragma once

#include <cstddef>
#include <cstdint>

#include "run_outcome.hpp"

struct heap_interface {
    void* (*obtain)(void* context, std::uint64_t bytes);  // null when refused
    void (*give_back)(void* context, void* block);
    void* context;
};

heap_interface real_heap();

struct matrix_set {
    std::int32_t size;
    std::int32_t** matrix_a;
    std::int32_t** matrix_b;
    std::int64_t** matrix_sum;
    // Row indices whose three rows have been requested; their table entries
    // are set (null where refused), later entries are not.
    std::int32_t rows_requested;
    heap_interface heap;
};

// What the heap refused: one of the three row tables, or one of the three
// rows of index `row`.
struct storage_refusal {
    bool row_table;
    std::int32_t row;  // when not a row table
};

// Obtains the three tables, then row i of A, B and the sum for each i in
// ascending order. On a refusal it gives back whatever it obtained, says in
// `refusal` what was refused and returns storage_refused; `set` then holds
// nothing. It writes nothing: the dialogue tells the person.
run_outcome acquire_matrix_set(std::int32_t size, heap_interface heap, matrix_set& set,
                               storage_refusal& refusal);

// Gives back every block: rows i of A, B and the sum for ascending i, then
// the tables of A, B and the sum.
void release_matrix_set(matrix_set& set);
