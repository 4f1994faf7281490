// The matrix dialogue written plainly on C stdio, as the yardstick for the
// program's own I/O layer: one scanf("%d") per answer, one printf per prompt
// and per cell. It handles valid input only (every answer a number, the
// order at least 2) and writes the same bytes as the program for it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int read_answer() {
    int value = 0;
    if (std::scanf("%d", &value) != 1) {
        std::exit(2);
    }
    return value;
}

template <typename Cell>
Cell** new_matrix(int size) {
    auto** rows = static_cast<Cell**>(std::malloc(sizeof(Cell*) * static_cast<std::size_t>(size)));
    for (int row = 0; row < size; ++row) {
        rows[row] = static_cast<Cell*>(std::malloc(sizeof(Cell) * static_cast<std::size_t>(size)));
    }
    return rows;
}

void enter(const char* heading, int** matrix, int size, bool column_first) {
    std::printf("%s", heading);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            std::printf("\nIntroduce número para la casilla (%d, %d): ",
                        column_first ? column : row, column_first ? row : column);
            matrix[row][column] = read_answer();
        }
    }
}

}  // namespace

int main() {
    std::printf("KALMERIDO\n");
    std::printf("\nDetermine la longitud de las matrices: ");
    const int size = read_answer();
    if (size < 2) {
        return 2;
    }
    int** a = new_matrix<int>(size);
    int** b = new_matrix<int>(size);
    long long** sum = new_matrix<long long>(size);
    enter("\nPor favor, vaya introduciendo números para la matriz A.", a, size, false);
    enter("\nPor favor, vaya introduciendo números para la matriz B.", b, size, true);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            sum[row][column] = static_cast<long long>(a[row][column]) + b[row][column];
        }
    }
    std::printf("\nMatriz A:\n");
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            std::printf(" %d ", a[row][column]);
        }
        std::printf("\n");
    }
    std::printf("\nMatriz B:\n");
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            std::printf(" %d ", b[row][column]);
        }
        std::printf("\n");
    }
    std::printf("\nSUMA:\n");
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            std::printf(" %lld ", sum[row][column]);
        }
        std::printf("\n");
    }
    std::printf("\n\n");
    return std::fflush(stdout) == 0 ? 0 : 3;
}
