// Clock settings and the time budget of a think. The command interpreter
// writes the settings; the think routine writes time_for_move and time_bank.
#pragma once

#include <cstdint>

extern int32_t time_left;          // centiseconds on the engine's clock
extern int32_t opp_time_left;      // centiseconds on the opponent's clock
extern int32_t moves_per_control;  // 0: the whole game
extern int32_t base_minutes;
extern int32_t base_seconds;
extern int32_t increment;          // seconds per move
extern int32_t fixed_time;         // centiseconds per move; 0: allocate
extern int32_t time_bank;          // centiseconds saved from earlier moves
extern int32_t time_for_move;      // budget of the current think

// The clock settings a new run starts with.
void reset_clock_settings();
