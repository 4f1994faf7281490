// Every text the program writes, byte for byte, in UTF-8 ("ú" is the two
// bytes 0xC3 0xBA). Most begin with a newline; a prompt ends in a blank and
// no newline, so that the answer is typed on its line.
//
// The tests hold their own copy, tests/support/dialogue_texts.txt, and
// compare what the program writes with it: a text changed here is changed
// there too.
#pragma once

#include <string_view>

namespace dialogue_texts {

// The first line of every run.
inline constexpr std::string_view banner = "KALMERIDO\n";

// The order's question, and the longer one that replaces it after an answer
// that is no number or less than 2.
inline constexpr std::string_view size_question = "\nDetermine la longitud de las matrices: ";
inline constexpr std::string_view size_asked_again =
    "\nLa longitud de las matrices no puede ser igual o inferior a 1. "
    "Determine la longitud de las matrices: ";

// Written once before the cells of each matrix.
inline constexpr std::string_view heading_of_a =
    "\nPor favor, vaya introduciendo números para la matriz A.";
inline constexpr std::string_view heading_of_b =
    "\nPor favor, vaya introduciendo números para la matriz B.";

// The fixed parts of a cell's prompt: its start, then the first number
// (row or column, in the prompt's order), the middle, the second, the end.
inline constexpr std::string_view cell_prompt_start = "\nIntroduce número para la casilla (";
inline constexpr std::string_view cell_prompt_middle = ", ";
inline constexpr std::string_view cell_prompt_end = "): ";

// The display: a title before the rows of each matrix, a cell's blanks
// around its number (" %d "), the end of a row, and the end of the display.
inline constexpr std::string_view title_of_a = "\nMatriz A:\n";
inline constexpr std::string_view title_of_b = "\nMatriz B:\n";
inline constexpr std::string_view title_of_sum = "\nSUMA:\n";
inline constexpr char cell_blank = ' ';
inline constexpr std::string_view row_end = "\n";
inline constexpr std::string_view display_end = "\n\n";

// Written when the heap refuses one of the three row tables, or a row: the
// row's index between the two parts.
inline constexpr std::string_view table_refused = "Error al asignar memoria.\n";
inline constexpr std::string_view row_refused_start = "Error al asignar memoria para la fila ";
inline constexpr std::string_view row_refused_end = ".\n";

// Written when the input ends before the dialogue is complete.
inline constexpr std::string_view input_ended =
    "\nLa entrada terminó antes de completar los datos.\n";

// Written on a console window opened for this run alone, once everything
// else is, before the program waits for Enter.
inline constexpr std::string_view closing_line = "\nPulse Intro para cerrar la ventana.";

}  // namespace dialogue_texts
