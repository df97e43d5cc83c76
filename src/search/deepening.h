// Iterative deepening over the root search, each iteration in an
// aspiration window widened on failure.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "search/searcher.h"
#include "search/timeman.h"
#include "search/tt.h"

// Scores beyond this are reported as mates.
constexpr int32_t MATE_REPORTED = 900000;

struct DeepeningResult {
    Move best;
    int32_t score;
    bool background_interrupted;  // a background search saw input: no move
    bool no_legal_move;
    int32_t summary_cs;  // elapsed time at the start of the last iteration
};

// Deepens from iteration 1 on a budget of budget_cs from start, which it
// installs for the searches' polls and the thinking lines; at most to the
// request's depth limit. A legal move of root_moves is owed even when every
// iteration is refused; saved_ep is the root's en-passant square.
DeepeningResult iterative_deepening(Searcher& s, WallClock start, int32_t budget_cs, const Move* root_moves,
                                    int32_t root_count, int32_t saved_ep);

// A helper thread's deepening on its searcher's root: the same iterations
// and windows, to the request's depth limit or until the helpers' stop
// flag; odd helpers begin at iteration 2. Its results go to the tables
// alone.
void helper_deepening(Searcher& s);
