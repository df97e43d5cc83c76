// Partner state obeyed by the main loop, the search and the clock, and the
// handler of the partner's tells.
// Written by the partner commands and the drop-mate monitor; cleared at
// start-up and by "new".
#pragma once

#include <cstdint>

extern int32_t go_fast;       // waiting input does not stop a search; short thinks
extern int32_t partner_dead;  // the partner is lost
extern int32_t piece_wait;    // the partner sits until a mating piece is safe
// The engine waits for its partner. Also written by the main loop and by a
// think that finds the engine must sit.
extern int32_t partner_sit;

// Obeys one "ptell" line (already lower-cased by the interpreter): replies
// through "tellics" lines and changes the partner state and hand_value.
void handle_ptell(const char* line);
