// A stand-in for the shell's host: the poll answers what the test says and
// counts its calls, the processor clock steps a second per reading, the wall
// clock reads what the test set (the real clock while that is zero), or
// steps on from there as fake_clock_start says.
#pragma once

#include <cstdint>

#include "search/request.h"

// What every poll answers, and how many polls were made. Written by tests.
extern int32_t fake_input_waiting;
extern int32_t fake_polls;
extern WallClock fake_now;

// The wall clock reads from, then a millisecond later every step readings:
// a search stops after as much work in every build, however fast it runs.
// A step of 0 stops the clock at from.
void fake_clock_start(WallClock from, int32_t step);

extern const SearchHost fake_host;
