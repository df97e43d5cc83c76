// A stand-in for the shell's host: the poll answers what the test says and
// counts its calls, the processor clock steps a second per reading, the wall
// clock reads what the test set (the real clock while that is zero).
#pragma once

#include <cstdint>

#include "search/request.h"

// What every poll answers, and how many polls were made. Written by tests.
extern int32_t fake_input_waiting;
extern int32_t fake_polls;
extern WallClock fake_now;

extern const SearchHost fake_host;
