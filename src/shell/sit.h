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

// While sitting on the engine's own turn: centiseconds until the reserve is
// reached (at least 1); 0 when the engine does not sit on its turn.
int32_t sit_time_remaining();

// Waits for input while sitting, but only until the reserve is reached.
// False when the time ran out first; true at once when not sitting.
bool await_input_while_sitting();

// After a command line: a change of the holdings ends the engine's own
// sit so that it thinks again (the new piece may save it); it sits again
// without telling the partner a second time when nothing changed for it.
void end_own_sit_if_holdings_changed(uint32_t hold_hash_before);
