// The one way every number is read. It writes nothing of its own.
//
// An answer is: white space (" \t\n\v\f\r", so empty lines are no answer),
// then one optional sign directly followed by decimal digits. Reading stops
// at the first byte that cannot continue the number; then the rest of that
// line is dropped, its newline included. A number outside the 32-bit signed
// range is not a number. When the answer is not a number the target keeps
// its value and nothing is reported. All digits are consumed however many
// there are, in constant memory.
#pragma once

#include <cstdint>

#include "run_outcome.hpp"
#include "text_io.hpp"

// Reads one answer into `target` (kept when the answer is not a number).
// Returns done when an answer was read (a last line without its newline
// counts), input_ended when the input ended before any byte that is not
// white space, output_failed when the linked output has failed, before the
// answer or while it was read (the target is then kept).
run_outcome read_number(text_input& in, std::int32_t& target);

// Drops bytes up to and including the next newline, or up to the end of input.
void discard_line(text_input& in);
