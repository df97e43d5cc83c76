// Helper threads of the alpha-beta search. The design is the lazy one:
// every helper searches the same root with its own position and ordering
// tables, deepening on its own, and they meet only in the shared
// transposition tables, where one thread's results cut another's tree.
// Half the helpers start one iteration deeper, so that the threads spread
// over two depths instead of walking the same tree in step. The main
// searcher alone polls input and the clock, prints and chooses the move;
// the helpers' results reach it through the tables alone.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/searcher.h"

// More than any machine this runs on offers; a larger "cores" is cut to it.
constexpr int32_t MAX_SEARCH_THREADS = 64;

// Whether the helpers' stop flag stands: raised by the main searcher when
// it stops, lowered when helpers start.
bool helpers_stopped();

// Starts threads - 1 helpers on the main searcher's root (its position,
// mode and excluded moves). Helpers missing from the pool are made here,
// once: the pool only grows. One thread starts none.
void start_helpers(const Searcher& main, int32_t threads);

// Raises the stop flag and waits until every started helper is back.
void stop_helpers();

// Full-width and capture nodes of the helpers' last search, for speed
// figures; the pinned counts are the main searcher's alone.
int64_t helper_nodes();

// Ends and joins every helper thread: at the end of the run.
void release_helpers();
