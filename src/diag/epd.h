// Test suites in EPD form: each position is thought over for a fixed time
// and the move judged against its best-move or avoid-move operation.
#pragma once

#include <cstdint>

// Counters of the last run. Written by the shell's "test" command.
extern int32_t epd_total;
extern int32_t epd_solved;

// Whether a played move (algebraic text) solves a test line: 1 solved,
// 0 not solved, -1 when the line has neither "bm" nor "am".
int32_t judge_epd_line(const char* line, const char* san);
