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
#include "text_io.hpp"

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

// Obtains the three tables, then row i of A, B and the sum for each i in
// ascending order. On a refusal it writes its message, gives back whatever it
// obtained and returns storage_refused; `set` then holds nothing.
run_outcome acquire_matrix_set(std::int32_t size, heap_interface heap, text_output& out,
                               matrix_set& set);

// Gives back every block: rows i of A, B and the sum for ascending i, then
// the tables of A, B and the sum.
void release_matrix_set(matrix_set& set);
