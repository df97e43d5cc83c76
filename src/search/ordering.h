// Move ordering: one score per move of a node's list, then the best remaining
// move taken one at a time. Also the killer and history tables and the flag
// that steers the first line of a root search along the previous one.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"

// Bonus that puts the hash move or the previous line's move ahead of all.
constexpr int32_t ORDER_FIRST_BONUS = 1000000;
constexpr int32_t KILLER1_BONUS = 10000;
constexpr int32_t KILLER2_BONUS = 5000;
constexpr int32_t KILLER3_BONUS = 2500;

// Set by the root search at its start; order_moves clears it at the first
// node that does not find the previous principal variation's move.
extern int32_t follow_pv;

// Success counters by from and target square; drops share row 0. Written by
// add_history; the think routine clears them.
extern uint32_t history_table[BOARD_SQUARES][BOARD_SQUARES];

// Three killers per ply with their success counts. Written by add_killer;
// the think routine clears them, and the counts again between iterations.
extern Move killer1[MAX_PLY], killer2[MAX_PLY], killer3[MAX_PLY];
extern int32_t killer1_count[MAX_PLY], killer2_count[MAX_PLY], killer3_count[MAX_PLY];

// Ordering and killers ignore what a move captured and how it castles.
inline bool same_ordering_move(const Move& a, const Move& b) {
    return a.from == b.from && a.target == b.target && a.promoted == b.promoted;
}

// Victim value minus attacker rank plus 50000 for a capture, else 0; read
// before the move is made.
int32_t capture_score(const Move& m);

// Fills scores[0..count-1]. best is the list index to try first, -1 for none.
void order_moves(const Move* moves, int32_t* scores, int32_t count, int32_t best);

// Index of the largest score above -1 (the earliest among equals), which is
// then marked taken with -1; -1 when every move has been taken.
int32_t pick_next(int32_t* scores, int32_t count);

void add_history(const Move& m, int32_t depth);
void add_killer(const Move& m, int32_t ply);

// Start of a think: principal variations, killers and history emptied.
void clear_ordering_tables();
// Between iterations: the killers stay, their counts start again.
void clear_killer_counts();
