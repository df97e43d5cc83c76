// The "test" command: an EPD test suite run position by position, each
// thought over by the engine for a fixed time and judged.
#pragma once

// Asks for the file and the time per position, then runs the suite.
void run_epd_test();
