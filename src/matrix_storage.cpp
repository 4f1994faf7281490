// The three matrices' rows, obtained from the heap interface and given back.
#include "matrix_storage.hpp"

#include <cstdlib>

namespace {

void* obtain_from_heap(void* /*context*/, std::uint64_t bytes) {
    if constexpr (sizeof(std::size_t) < sizeof bytes) {
        // Where size_t has 32 bits, the cast below would cut a request of 4294967304 bytes to 8,
        // and malloc would hand back a block far too small.
        if (bytes > SIZE_MAX) {
            return nullptr;
        }
    }
    return std::malloc(static_cast<std::size_t>(bytes));
}

void give_back_to_heap(void* /*context*/, void* block) {
    std::free(block);
}

template <typename Cell>
Cell* obtain_cells(const heap_interface& heap, std::int32_t count) {
    // The product is formed in 64 bits: the largest count, 2147483647, times 8 bytes stays below
    // 2^34.
    return static_cast<Cell*>(
        heap.obtain(heap.context, static_cast<std::uint64_t>(count) * sizeof(Cell)));
}

// A refused table or row stays null in the set, so release passes nulls here; the heap's give_back
// never receives one.
void give_back(const heap_interface& heap, void* block) {
    if (block != nullptr) {
        heap.give_back(heap.context, block);
    }
}

}  // namespace

heap_interface real_heap() {
    return heap_interface{obtain_from_heap, give_back_to_heap, nullptr};
}

run_outcome acquire_matrix_set(std::int32_t size, heap_interface heap, matrix_set& set,
                               storage_refusal& refusal) {
    // Zero rows requested lets a table refusal be released without reading any row entry.
    set = matrix_set{size, nullptr, nullptr, nullptr, 0, heap};
    set.matrix_a = obtain_cells<std::int32_t*>(heap, size);
    set.matrix_b = obtain_cells<std::int32_t*>(heap, size);
    set.matrix_sum = obtain_cells<std::int64_t*>(heap, size);
    if (set.matrix_a == nullptr || set.matrix_b == nullptr || set.matrix_sum == nullptr) {
        refusal = storage_refusal{true, 0};
        release_matrix_set(set);
        return run_outcome::storage_refused;
    }

    for (std::int32_t row = 0; row < size; ++row) {
        set.matrix_a[row] = obtain_cells<std::int32_t>(heap, size);
        set.matrix_b[row] = obtain_cells<std::int32_t>(heap, size);
        set.matrix_sum[row] = obtain_cells<std::int64_t>(heap, size);
        // Counted before the test, so a refusal at row 3 leaves 4 and release also returns what
        // that row did obtain.
        set.rows_requested = row + 1;
        if (set.matrix_a[row] == nullptr || set.matrix_b[row] == nullptr ||
            set.matrix_sum[row] == nullptr) {
            refusal = storage_refusal{false, row};
            release_matrix_set(set);
            return run_outcome::storage_refused;
        }
    }
    return run_outcome::done;
}

void release_matrix_set(matrix_set& set) {
    const heap_interface& heap = set.heap;
    // Rows go before the tables, which hold the only pointers to them.
    for (std::int32_t row = 0; row < set.rows_requested; ++row) {
        give_back(heap, set.matrix_a[row]);
        give_back(heap, set.matrix_b[row]);
        give_back(heap, set.matrix_sum[row]);
    }
    give_back(heap, set.matrix_a);
    give_back(heap, set.matrix_b);
    give_back(heap, set.matrix_sum);
    // The emptied set keeps its heap, and releasing it again gives back nothing.
    set = matrix_set{0, nullptr, nullptr, nullptr, 0, heap};
}
