// The wins a proof search proved, kept between thinks.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"
#include "search/proof.h"

// A proved win, kept for the thinks that follow it: the winning move in
// each position of the proof where the prover moves, by the position's key
// and the game's move number there. Every think grows a fresh tree, and a
// proof found with nodes to spare can need more than the next move's share
// gives: the engine then left a forced win it had announced, and once lost
// the game.
struct KeptWinMove {
    uint32_t hash;
    int32_t move_number;
    Move move;
    int32_t plies;  // the proof's line from there, the move included
};
constexpr int32_t KEPT_WIN_SIZE = 1 << 16;

// Written by keep_proof; the think's proof search empties it when its win
// is done with.
struct KeptWins {
    KeptWinMove moves[KEPT_WIN_SIZE];
    int32_t count;
    Variant variant;  // the variant the proof was found in
    // Set while the think's search runs: "prove" and the losers check of a
    // move keep nothing, since no move is played from their proof.
    bool keeping;
};

extern KeptWins kept_wins;

// Keeps the proof below the prover's move, its node n on the board, in
// place of the last one: the next move's positions first, so that a proof
// too large for the table still covers the think that needs it soonest.
// Keeps nothing unless the table is keeping.
void keep_proof(Position& pos, const PNNode* n);

// The kept winning move for the position; its move is the zero_move when
// the last proof did not reach it.
KeptWinMove kept_win_move(const Position& pos);
