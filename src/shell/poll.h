// The test for waiting input: the shell's host hands it to the searches.
#pragma once

#include <cstdint>

// Kept between polls; written by input_pending only. Standard input is
// looked at once, at the first poll.
extern int32_t poll_initialised;
extern int32_t input_handle;      // descriptor of standard input
extern int32_t input_is_console;  // 1 for a terminal, 0 for a pipe or file

// The first character of a waiting line, read by a poll to look at it and
// given back for the main loop; -1 when none. Written by input_pending and
// read_input_char.
extern int32_t pushed_input;

// Whether a line (or its given-back first character) is waiting, without
// reading or deciding anything.
bool input_waiting();

// 1 when the running search should stop because input is waiting. May read
// a "?" or a "." line itself; any other line is left for the main loop. At
// the terminal the end of input is no line: a think goes on by its time.
int32_t input_pending();

// The same in xboard mode only: at the terminal the diagnostics ("test",
// "prove") run for the time typed at their prompt.
int32_t interface_input_pending();

// The next character of standard input, the given-back one first. Every
// reader of input lines goes through it.
int read_input_char();
