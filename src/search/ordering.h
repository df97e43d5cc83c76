// Move ordering: one score per move of a node's list, then the best remaining
// move taken one at a time, from the searcher's killer and history tables
// and its previous line.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"
#include "search/searcher.h"

// Bonus that puts the hash move or the previous line's move ahead of all.
constexpr int32_t ORDER_FIRST_BONUS = 1000000;
constexpr int32_t KILLER1_BONUS = 10000;
constexpr int32_t KILLER2_BONUS = 5000;
constexpr int32_t KILLER3_BONUS = 2500;

// Ordering and killers ignore what a move captured and how it castles.
inline bool same_ordering_move(const Move& a, const Move& b) {
    return a.from == b.from && a.target == b.target && a.promoted == b.promoted;
}

// Victim value minus attacker rank plus 50000 for a capture, else 0; read
// before the move is made.
int32_t capture_score(const Position& pos, const Move& m);

// Fills scores[0..count-1]. best is the list index to try first, -1 for none.
void order_moves(Searcher& s, const Move* moves, int32_t* scores, int32_t count, int32_t best);

// Index of the largest score above -1 (the earliest among equals), which is
// then marked taken with -1; -1 when every move has been taken.
int32_t pick_next(int32_t* scores, int32_t count);

void add_history(Searcher& s, const Move& m, int32_t depth);
void add_killer(Searcher& s, const Move& m, int32_t ply);

// Start of a think: principal variations, killers and history emptied.
void clear_ordering_tables(Searcher& s);
// Between iterations: the killers stay, their counts start again.
void clear_killer_counts(Searcher& s);
