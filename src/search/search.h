// Alpha-beta search with quiescence, and its counters.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"

// Returned by the capture search when the side to move could take the enemy
// king: the move that led there was illegal.
constexpr int32_t KING_CAPTURE_SCORE = 50000;

// Nodes of the full-width search and of the capture search. Written by the
// searches; the think routine resets them.
extern int64_t nodes;
extern int64_t qnodes;

// Set when the host reports waiting input or the time is up; cleared at the
// start of every root search.
extern int32_t search_stopped;

// Statistics of the last think, printed by the shell. Written by the
// searches; the think routine resets them.
extern int32_t null_tries, null_cuts, threat_extensions;
extern int32_t delta_tries, delta_cuts;
extern long check_extensions, razor_drops, razor_material;
extern int32_t fail_highs, first_move_fail_highs, drop_cuts;

// Principal variation by ply. Written by the searches; read by the root
// search and the thinking output.
extern Move pv_table[MAX_PLY][MAX_PLY];
extern int32_t pv_length[MAX_PLY];

// The move that led from ply p - 1 to ply p. Written by the searches (the
// root search included) right after each make_move.
extern Move move_path[MAX_PLY];

// Nodes at this ply or beyond are scored statically: the per-ply tables and
// the undo stack end at MAX_PLY, and the key history after the game record.
inline bool at_ply_limit() {
    return pos.ply >= MAX_PLY - 1 || pos.move_number + pos.ply >= HASH_HISTORY_SIZE;
}

// Right after make_move(list, i): the new key into the repetition history
// and the move into move_path.
inline void record_move(const Move& m) {
    pos.hash_history[pos.move_number + pos.ply - 1] = pos.hash;
    move_path[pos.ply] = m;
}

// A move at the current ply raised alpha: it and the child's line become
// this ply's principal variation.
void update_pv(const Move& m);

// Both expect the root at pos.ply 1 or deeper, with the current key in the
// history at move_number + ply - 1.
// Check as the searches count it: suicide has none.
bool search_in_check();

int32_t search(int32_t alpha, int32_t beta, int32_t depth, int32_t null_flag);
int32_t quiescence(int32_t alpha, int32_t beta, int32_t qdepth);
// Pieces of a side (1 White, 0 Black) attacking a square; 0 on the frame.
int32_t count_attackers(int32_t square, int32_t side);
