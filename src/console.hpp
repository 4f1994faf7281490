// Console preparation, the program's only platform code.
//
// After prepare_console, UTF-8 text written to standard output shows as the
// right letters, typed input arrives as UTF-8, and, when standard output is
// a terminal, its screen is empty with the cursor at the top left. When
// standard output is a file or a pipe not one byte is written, and nothing
// about the terminal's modes is left changed. No command processor is run.
// Every step may fail; none stops the program.
#pragma once

void prepare_console();
