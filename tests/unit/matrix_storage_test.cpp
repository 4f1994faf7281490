// Obtaining and giving back the matrices, with a heap that refuses on cue.
#include "matrix_storage.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A heap that names every block it hands out, records every request and
// give-back, and refuses the request with a chosen number.
struct recording_heap {
    int refuse_request = -1;  // zero-based; -1 refuses none
    int requests = 0;
    std::vector<std::string> log;
    std::vector<std::pair<void*, std::string>> live;
    std::vector<std::string> names;  // what each request is, in order, set by the test
};

std::string name_of_request(const recording_heap& heap, int request) {
    const auto index = static_cast<std::size_t>(request);
    return index < heap.names.size() ? heap.names[index] : "request " + std::to_string(request);
}

void* recording_obtain(void* context, std::uint64_t bytes) {
    auto& heap = *static_cast<recording_heap*>(context);
    const int request = heap.requests++;
    const std::string name = name_of_request(heap, request);
    if (request == heap.refuse_request) {
        heap.log.push_back("refuse " + name + " " + std::to_string(bytes));
        return nullptr;
    }
    heap.log.push_back("obtain " + name + " " + std::to_string(bytes));
    // The orders of these tests ask for a few dozen bytes a block.
    void* block = std::malloc(static_cast<std::size_t>(bytes));
    heap.live.emplace_back(block, name);
    return block;
}

// The order of the two pointers is fixed by heap_interface.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void recording_give_back(void* context, void* block) {
    auto& heap = *static_cast<recording_heap*>(context);
    for (auto it = heap.live.begin(); it != heap.live.end(); ++it) {
        if (it->first == block) {
            heap.log.push_back("give back " + it->second);
            heap.live.erase(it);
            std::free(block);
            return;
        }
    }
    heap.log.push_back("give back an unknown block");
}

heap_interface interface_of(recording_heap& heap) {
    return heap_interface{recording_obtain, recording_give_back, &heap};
}

// The requests for order n, in the order they must be made.
std::vector<std::string> request_names(int n) {
    std::vector<std::string> names{"table A", "table B", "table S"};
    for (int row = 0; row < n; ++row) {
        for (const char* matrix : {"A", "B", "S"}) {
            names.push_back(std::string("row ") + matrix + std::to_string(row));
        }
    }
    return names;
}

TEST(MatrixStorage, RequestsAndGivesBackInItsFixedOrder) {
    recording_heap heap;
    heap.names = request_names(2);
    matrix_set set{};
    storage_refusal refusal{};
    ASSERT_EQ(acquire_matrix_set(2, interface_of(heap), set, refusal), run_outcome::done);
    set.matrix_a[1][1] = 1;
    set.matrix_sum[1][1] = std::int64_t{1} << 40;  // sum rows hold 64-bit cells
    release_matrix_set(set);

    // A table holds a row pointer a row: 16 bytes for order 2 on a 64-bit
    // machine, 8 on a 32-bit one.
    const std::string table = std::to_string(2 * sizeof(std::int32_t*));
    std::vector<std::string> expected{"obtain table A ", "obtain table B ", "obtain table S "};
    for (std::string& entry : expected) {
        entry += table;
    }
    expected.insert(expected.end(),
                    {"obtain row A0 8", "obtain row B0 8", "obtain row S0 16", "obtain row A1 8",
                     "obtain row B1 8", "obtain row S1 16", "give back row A0", "give back row B0",
                     "give back row S0", "give back row A1", "give back row B1", "give back row S1",
                     "give back table A", "give back table B", "give back table S"});
    EXPECT_EQ(heap.log, expected);
    EXPECT_TRUE(heap.live.empty());
}

// What the heap refused: a table (`row` unused), or the rows of `row`.
struct refused_part {
    bool row_table;
    int row;
};

refused_part table_refused() {
    return refused_part{true, 0};
}

refused_part row_refused(int row) {
    return refused_part{false, row};
}

struct refusal_case {
    int size;
    std::string refused;  // the request the heap refuses
    refused_part reported;
};

const refusal_case refusal_cases[] = {
    // A table refused.
    {2, "table A", table_refused()},
    {2, "table B", table_refused()},
    {2, "table S", table_refused()},
    // A row refused: the report names its row.
    {2, "row A0", row_refused(0)},
    {2, "row S0", row_refused(0)},
    {3, "row B2", row_refused(2)},
    {3, "row A1", row_refused(1)},
    {3, "row S2", row_refused(2)},
    {12, "row B11", row_refused(11)},
};

// Order `size` with request number `refused_request` refused: the report,
// the outcome, and every block obtained given back in the release order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): an order and a request number
void expect_refusal_handled(int size, int refused_request, refused_part reported) {
    recording_heap heap;
    heap.names = request_names(size);
    heap.refuse_request = refused_request;
    matrix_set set{};
    storage_refusal refusal{!reported.row_table, -1};
    EXPECT_EQ(acquire_matrix_set(size, interface_of(heap), set, refusal),
              run_outcome::storage_refused);
    EXPECT_EQ(refusal.row_table, reported.row_table);
    if (!reported.row_table) {
        EXPECT_EQ(refusal.row, reported.row);
    }
    EXPECT_TRUE(heap.live.empty());
    EXPECT_TRUE(set.matrix_a == nullptr && set.matrix_b == nullptr && set.matrix_sum == nullptr &&
                set.rows_requested == 0);

    // The rest of a group of three is still requested after a refusal
    // within it, and nothing beyond the group.
    const int group_end = refused_request < 3 ? 3 : (refused_request / 3 + 1) * 3;
    EXPECT_EQ(heap.requests, group_end);

    // Give-backs follow the release order: rows, then tables.
    std::vector<std::string> gives;
    for (const std::string& entry : heap.log) {
        if (entry.rfind("give back ", 0) == 0) {
            gives.push_back(entry.substr(10));
        }
    }
    std::vector<std::string> expected_gives;
    for (int request = 3; request < group_end; ++request) {
        if (request != refused_request) {
            expected_gives.push_back(heap.names[static_cast<std::size_t>(request)]);
        }
    }
    for (int table = 0; table < 3; ++table) {
        if (table != refused_request) {
            expected_gives.push_back(heap.names[static_cast<std::size_t>(table)]);
        }
    }
    EXPECT_EQ(gives, expected_gives);
}

TEST(MatrixStorage, ARefusalIsReportedAndEverythingObtainedIsGivenBack) {
    for (const refusal_case& c : refusal_cases) {
        SCOPED_TRACE("order " + std::to_string(c.size) + ", refused " + c.refused);
        const std::vector<std::string> names = request_names(c.size);
        int refused_request = 0;
        while (names[static_cast<std::size_t>(refused_request)] != c.refused) {
            ++refused_request;
        }
        expect_refusal_handled(c.size, refused_request, c.reported);
    }
}

TEST(MatrixStorage, EachRequestRefusedInTurnIsReportedAndEverythingGivenBack) {
    for (int size : {2, 3}) {
        const int requests = 3 + 3 * size;
        for (int refused_request = 0; refused_request < requests; ++refused_request) {
            SCOPED_TRACE("order " + std::to_string(size) + ", request " +
                         std::to_string(refused_request) + " refused");
            const refused_part reported =
                refused_request < 3 ? table_refused() : row_refused((refused_request - 3) / 3);
            expect_refusal_handled(size, refused_request, reported);
        }
    }
}

// Where size_t is narrower than a byte count (a 32-bit machine), a request
// beyond it is refused: cut to its low bits, 2^32 + 16 bytes would be
// a block of 16, and the rows written through it would overrun the heap.
TEST(MatrixStorage, TheRealHeapRefusesWhatSizeTCannotCount) {
    if constexpr (sizeof(std::size_t) >= sizeof(std::uint64_t)) {
        GTEST_SKIP() << "size_t counts every byte count here";
    } else {
        const heap_interface heap = real_heap();
        const std::uint64_t beyond = std::uint64_t{SIZE_MAX} + 1;
        for (const std::uint64_t bytes : {beyond, beyond + 16, UINT64_MAX}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes");
            void* block = heap.obtain(heap.context, bytes);
            EXPECT_EQ(block, nullptr);
            if (block != nullptr) {
                heap.give_back(heap.context, block);
            }
        }
    }
}

}  // namespace
