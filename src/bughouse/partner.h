// Partner state obeyed by the main loop, the search and the clock.
// Written by the partner commands; cleared at start-up and by "new".
#pragma once

#include <cstdint>

extern int32_t go_fast;       // waiting input does not stop a search; short thinks
extern int32_t partner_dead;  // the partner is lost
extern int32_t piece_wait;    // the partner sits until a mating piece is safe
