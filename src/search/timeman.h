// Clock settings and the time budget of a think. The command interpreter
// writes the settings; the think routine writes time_for_move and time_bank.
#pragma once

#include <cstdint>

extern int32_t time_left;          // centiseconds on the engine's clock
extern int32_t opp_time_left;      // centiseconds on the opponent's clock
extern int32_t moves_per_control;  // 0: the whole game
extern int32_t base_minutes;
extern int32_t base_seconds;
extern int32_t increment;          // whole seconds per move
extern int32_t increment_extra_cs; // centiseconds beyond them (0.1 s gives 0 and 10)
extern int32_t fixed_time;         // centiseconds per move; 0: allocate
extern int32_t time_bank;          // centiseconds saved from earlier moves
extern int32_t time_for_move;      // budget of the current think
// Centiseconds any think may run, 0 for no cap. Set by the main loop around
// the thinks of a bughouse sit, so that none runs past the clock reserve.
extern int32_t think_time_cap;

// The clock settings a new run starts with.
void reset_clock_settings();

// The whole increment in centiseconds; a huge setting saturates.
inline int32_t increment_cs() {
    const int64_t cs = int64_t{increment} * 100 + increment_extra_cs;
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

// Centiseconds for this move; may change time_bank. Pinned to the 32-bit
// range, whatever the clock settings. Late in a bughouse game the budget
// grows with the number of moves generated at the root.
int32_t allocate_time(int32_t root_moves);

// Adds a saving (or, negative, an overspend) to time_bank, taken 64 bits
// wide and pinned to the 32-bit range: the settings may be anything a user
// typed.
void bank_time(int64_t centiseconds);

