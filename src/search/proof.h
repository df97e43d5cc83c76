// Proof-number search: proves or disproves the current position; chooses the
// move in suicide and losers.
#pragma once

#include <cstdint>

#include "board/movegen.h"

// The forced-win kibitz has been sent in this game. Set by the proof search,
// cleared at start-up and by "new".
extern int32_t forced_win_announced;

// The move the last proof search chose; zero_move when none.
extern Move pn_move;

// Centiseconds the "prove" command allows; the think routine passes its own
// time_for_move instead.
extern int32_t proof_time_limit;

// Searches the current position, leaves it unchanged, sets pn_move and
// possibly game_result, and prints its findings.
void proof_search();
