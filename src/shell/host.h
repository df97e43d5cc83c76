// The shell's side of the search seam: the request made from its state, the
// host made of the input poll and the clocks, and the outcome applied to
// the game.
#pragma once

#include "board/movegen.h"
#include "search/request.h"

// Waiting input through the poll, the wall clock, the processor clock.
extern const SearchHost shell_host;
// The same, for the diagnostics: input is seen under an interface only.
extern const SearchHost diagnostics_host;

// Modes, book line, partner state, result and switches as they stand now.
SearchRequest shell_request();

// Takes over what a search found: the result, an order to sit, a
// resignation (which closes the game), the colour of a proved root. Returns
// the move.
Move apply_outcome(const SearchOutcome& outcome);

// A think on the shell's request and the host, its outcome applied.
Move shell_think(const SearchHost& host);

// The "prove" command: asks for the seconds, then proves the position.
void run_prove_command();
