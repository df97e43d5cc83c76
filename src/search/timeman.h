// Clock settings and the time budget of a think. The settings come with
// the request; the think routine writes the budget, time_for_move, and the
// outcome's time bank.
#pragma once

#include <cstdint>

#include "board/position.h"

struct ClockSettings {
    int32_t time_left;          // centiseconds on the engine's clock
    int32_t opp_time_left;      // centiseconds on the opponent's clock
    int32_t moves_per_control;  // 0: the whole game
    int32_t base_minutes;
    int32_t base_seconds;
    int32_t increment;           // whole seconds per move
    int32_t increment_extra_cs;  // centiseconds beyond them (0.1 s gives 0 and 10)
    int32_t fixed_time;          // centiseconds per move; 0: allocate
};

// A new run plays 40 moves in 5 minutes.
constexpr ClockSettings DEFAULT_CLOCK_SETTINGS{30000, 0, 40, 5, 0, 0, 0, 0};

// Budget of the current think in centiseconds. Written by the think routine.
extern int32_t time_for_move;

// The whole increment in centiseconds; a huge setting saturates.
inline int32_t increment_cs(const ClockSettings& c) {
    const int64_t cs = int64_t{c.increment} * 100 + c.increment_extra_cs;
    return cs > INT32_MAX ? INT32_MAX : cs < INT32_MIN ? INT32_MIN : static_cast<int32_t>(cs);
}

// A wall-clock reading: whole seconds and the milliseconds within them.
struct WallClock {
    long seconds;
    int32_t millis;
};

WallClock read_wall_clock();

// Processor time used so far, in milliseconds: the speed figures.
long processor_ms();

// Start of the running think (or proof). Written by think and "prove".
extern WallClock search_start;

// Centiseconds from one reading to a later one, by the rule of the status
// line: whole seconds times 100 plus the millisecond difference divided by 10.
int32_t cs_between(const WallClock& from, const WallClock& to);

// Centiseconds since search_start, read from the search's host.
int32_t elapsed_cs();

// Centiseconds for this move under the request's clock settings; may change
// the outcome's time bank. Pinned to the 32-bit
// range, whatever the clock settings. Late in a bughouse game the budget
// grows with the number of moves generated at the root.
int32_t allocate_time(const Position& pos, int32_t root_moves);

// Adds a saving (or, negative, an overspend) to the outcome's time bank, taken 64 bits
// wide and pinned to the 32-bit range: the settings may be anything a user
// typed.
void bank_time(int64_t centiseconds);
