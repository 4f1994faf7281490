// The program's texts, byte for byte, as the tests expect to read them.
// Spelled out here rather than taken from src/, so that the tests state on
// their own what the program shows.
#pragma once

#include <string>

namespace dialogue_text {

// The first line of every run.
inline const std::string banner = "KALMERIDO\n";

// The size question, and the longer one that replaces it after an answer
// that is no number or less than 2.
inline const std::string size_question = "\nDetermine la longitud de las matrices: ";
inline const std::string size_asked_again =
    "\nLa longitud de las matrices no puede ser igual o inferior a 1. "
    "Determine la longitud de las matrices: ";

// Written once before the cells of each matrix.
inline const std::string heading_a = "\nPor favor, vaya introduciendo números para la matriz A.";
inline const std::string heading_b = "\nPor favor, vaya introduciendo números para la matriz B.";

// The prompt of one cell, with the two numbers it shows.
inline std::string cell_prompt(int first, int second) {
    return "\nIntroduce número para la casilla (" + std::to_string(first) + ", " +
           std::to_string(second) + "): ";
}

// The display: a title before the rows of each matrix, and two newlines
// after the last row of the sum.
inline const std::string title_a = "\nMatriz A:\n";
inline const std::string title_b = "\nMatriz B:\n";
inline const std::string title_sum = "\nSUMA:\n";
inline const std::string display_end = "\n\n";

// The whole display, around the rows of A, B and the sum as written.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): in the order shown
inline std::string display(const std::string& rows_a, const std::string& rows_b,
                           const std::string& rows_sum) {
    return title_a + rows_a + title_b + rows_b + title_sum + rows_sum + display_end;
}

// Written when the input ends before the dialogue is complete.
inline const std::string input_ended = "\nLa entrada terminó antes de completar los datos.\n";

// Written when the heap refuses one of the three tables, or a row.
inline const std::string table_refused = "Error al asignar memoria.\n";
inline std::string row_refused(int row) {
    return "Error al asignar memoria para la fila " + std::to_string(row) + ".\n";
}

}  // namespace dialogue_text
