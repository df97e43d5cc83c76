// When a bughouse sit ends. The main loop notes the start of each of the
// engine's turns, keeps the four clocks of both boards as well as it knows
// them (its own board from the interface, the other from the partner's
// tells, each running on from when it was told), ends a sit once it can no
// longer be won on them, and lets the engine think again when its holdings
// change while it sits by its own decision. It tells the partner the
// engine's clocks, and asks it to sit, or to go again, by the same rule.
#pragma once

#include <cstdint>

#include "search/sitting.h"

// Centiseconds the engine keeps on its clock while sitting without the
// other board's clocks: a tenth of the starting time, at least 2 and at
// most 10 seconds.
int32_t sit_reserve_cs();

// The four clocks now, as well as the engine knows them.
SitClocks clocks_now();

// Whether a sit taken up now could be won on the clocks; a think that
// finds the engine lost plays its best move instead of announcing a sit it
// would have to give up at once.
bool sit_could_hold();

// Called at the top of every round of the main loop: notes a new turn of
// the engine (and tells the partner its clocks), and ends a sit that can no
// longer be won for the rest of the turn.
void watch_sit_clock();

// The most a think may take, in centiseconds, 0 for no cap: while the engine
// sits on its turn, or thinks again to take up its own sit, the time until
// the reserve is reached (at least 1), and no more than a short step while it
// sits, so that the clocks are weighed again; for the move made once the sit
// is over, a tenth of the reserve.
int32_t sit_think_cap();

// After a think that decided to sit: when the sit cannot be won, it ends at
// once (true) and the engine plays the move it found. A sit of its own lets
// a partner go that sits at the engine's request: no piece can come then.
bool sit_time_ran_out();

// Waits for input while sitting, but only while the sit holds; meanwhile
// tells the partner the engine's clocks now and then, and lets it go when
// a sit the engine asked of it no longer holds. False when the sit ended
// first; true at once when there is nothing to watch.
bool await_input_while_sitting();

// After the engine's own move: asks the partner to sit while the engine
// mates and the partner's clock outlasts the opponent's, and lets it go
// once that is over.
void ask_partner_after_move(int32_t mating);

// After a command line: a change of the holdings ends the engine's own
// sit so that it thinks again (the new piece may save it); it sits again
// without telling the partner a second time when nothing changed for it.
// A new clock reading from the partner is timed.
void end_own_sit_if_holdings_changed(uint32_t hold_hash_before);
