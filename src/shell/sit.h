// When a bughouse sit ends. The main loop notes the start of each of the
// engine's turns, ends a sit once the engine's own clock reaches a reserve,
// and lets the engine think again when its holdings change while it sits
// by its own decision.
#pragma once

#include <cstdint>

// Centiseconds the engine keeps on its clock while sitting: a tenth of the
// starting time, at least 2 and at most 10 seconds.
int32_t sit_reserve_cs();

// Called at the top of every round of the main loop: notes a new turn of
// the engine, and ends a sit whose time is up for the rest of the turn.
void watch_sit_clock();

// The most a think may take, in centiseconds, 0 for no cap: while the engine
// sits on its turn, or thinks again to take up its own sit, the time until
// the reserve is reached (at least 1); for the move made at the reserve, a
// tenth of the reserve.
int32_t sit_think_cap();

// After a think that decided to sit: when the reserve was reached meanwhile,
// the sit ends at once (true) and the engine plays the move it found.
bool sit_time_ran_out();

// Waits for input while sitting, but only until the reserve is reached.
// False when the time ran out first; true at once when not sitting.
bool await_input_while_sitting();

// After a command line: a change of the holdings ends the engine's own
// sit so that it thinks again (the new piece may save it); it sits again
// without telling the partner a second time when nothing changed for it.
void end_own_sit_if_holdings_changed(uint32_t hold_hash_before);
