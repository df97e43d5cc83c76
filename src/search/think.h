// The engine's think: books, time, learning, iterative deepening over the
// root search, and what is announced afterwards.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "search/request.h"

// Current iteration (1 to 40). Written by think; read by the searches, the
// move ordering and the input poll.
extern int32_t iteration_depth;
// Best score of the current root search. Written by search_root.
extern int32_t root_score;
// Root-list index of the move behind root_score; -1 at the start of a think.
extern int32_t root_best_index;
// Set by search_root when it stopped before any root move was searched to
// the end; such a search has no result.
extern int32_t root_fail;
// Last iteration depth completed without a stop. Written by think.
extern int32_t last_depth;

// The move to play in the current position (zero_move for none), with
// what the think found about the game.
SearchOutcome think(const SearchRequest& request, const SearchHost& host);
// The best root move of one search in the window; its score in root_score.
Move search_root(int32_t alpha, int32_t beta, int32_t depth);

// What a think starts its deepening with: empty principal variations,
// killers and history, and an empty depth-preferred table.
void clear_search_tables();
