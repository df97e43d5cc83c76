// The engine's think: books, time, learning, iterative deepening over the
// root search, and what is announced afterwards.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "search/request.h"
#include "search/searcher.h"

// The move to play in the game's position (zero_move for none), with what
// the think found about the game. The search runs on the main searcher's
// copy of the position; the game's stays untouched.
SearchOutcome think(const Position& game, const SearchRequest& request, const SearchHost& host);

// What a think starts its deepening with: empty principal variations,
// killers and history, and an empty depth-preferred table.
void clear_search_tables(Searcher& s);
