// The program's texts, byte for byte, as the tests expect to read them: the
// constants made from dialogue_texts.txt, the tests' one copy, and the texts
// with numbers in them filled in.
#pragma once

#include <initializer_list>
#include <string>

#include "dialogue_text_constants.hpp"

namespace dialogue_text {

// `format` with each "%d" replaced, in turn, by one of `numbers`.
inline std::string filled_in(const std::string& format, std::initializer_list<long long> numbers) {
    std::string text;
    std::size_t from = 0;
    for (const long long number : numbers) {
        const std::size_t at = format.find("%d", from);
        text += format.substr(from, at - from) + std::to_string(number);
        from = at + 2;
    }
    return text + format.substr(from);
}

// The prompt of one cell, with the two numbers it shows.
inline std::string cell_prompt(int first, int second) {
    return filled_in(cell_prompt_format, {first, second});
}

// The message when the heap refuses a row.
inline std::string row_refused(int row) {
    return filled_in(row_refused_format, {row});
}

// The whole display, around the rows of A, B and the sum as written.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): in the order shown
inline std::string display(const std::string& rows_a, const std::string& rows_b,
                           const std::string& rows_sum) {
    return title_a + rows_a + title_b + rows_b + title_sum + rows_sum + display_end;
}

}  // namespace dialogue_text
