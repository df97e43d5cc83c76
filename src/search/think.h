// The engine's think: books, time, learning, iterative deepening over the
// root search, and what is announced afterwards.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "search/request.h"
#include "search/searcher.h"

// The move to play in the current position (zero_move for none), with
// what the think found about the game.
SearchOutcome think(const SearchRequest& request, const SearchHost& host);

// What a think starts its deepening with: empty principal variations,
// killers and history, and an empty depth-preferred table.
void clear_search_tables(Searcher& s);
