// Alpha-beta search with quiescence, on a searcher's state.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"
#include "search/searcher.h"

// Returned by the capture search when the side to move could take the enemy
// king: the move that led there was illegal.
constexpr int32_t KING_CAPTURE_SCORE = 50000;

// Nodes at this ply or beyond are scored statically: the per-ply tables and
// the undo stack end at MAX_PLY, and the key history after the game record.
inline bool at_ply_limit(const Position& pos) {
    return pos.ply >= MAX_PLY - 1 || pos.move_number + pos.ply >= HASH_HISTORY_SIZE;
}

// Right after make_move(pos, list, i): the new key into the repetition history
// and the move into the searcher's move path.
inline void record_move(Searcher& s, const Move& m) {
    Position& pos = s.pos;
    pos.hash_history[pos.move_number + pos.ply - 1] = pos.hash;
    s.move_path[pos.ply] = m;
}

// A move at the current ply raised alpha: it and the child's line become
// this ply's principal variation.
void update_pv(Searcher& s, const Move& m);

// Both expect the root at pos.ply 1 or deeper, with the current key in the
// history at move_number + ply - 1.
// Check as the searches count it: suicide has none.
bool search_in_check(const Position& pos);

int32_t search(Searcher& s, int32_t alpha, int32_t beta, int32_t depth, int32_t null_flag);
int32_t quiescence(Searcher& s, int32_t alpha, int32_t beta, int32_t qdepth);
// Pieces of a side (1 White, 0 Black) attacking a square; 0 on the frame.
int32_t count_attackers(const Position& pos, int32_t square, int32_t side);

// The best root move of one search in the window; its score in the
// searcher's root_score. Sets the outcome's result when the root position
// ends the game.
Move search_root(Searcher& s, int32_t alpha, int32_t beta, int32_t depth);

// Whether the root search has been told to leave the move out.
bool root_excluded_move(const Searcher& s, const Move& m);
