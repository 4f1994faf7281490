// How a phase of the run ended; the driver turns it into the exit status.
#pragma once

enum class run_outcome {
    done,             // the phase finished; the run goes on
    input_ended,      // standard input ended before the dialogue was complete
    output_failed,    // standard output could not be written
    storage_refused,  // the heap refused storage for the matrices
};
