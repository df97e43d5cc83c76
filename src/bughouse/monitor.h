// After each of the engine's own bughouse moves: which pieces, one more of
// them in the opponent's hand, would let the opponent mate the engine at
// once, told to the partner as requests and withdrawals.
#pragma once

#include <cstdint>

#include "board/position.h"

// The results of the previous run by piece kind, 1 when one more such piece
// gave the opponent a mating move. Written only by drop_mate_monitor; 0 at
// start-up.
struct DropMates {
    int32_t p, n, b, r, q;
};

extern DropMates drop_mates;

// reset = 1 clears the five flags silently ("new"); reset = 0 tests the
// position with the opponent to move and tells the partner what changed.
// The position is the same afterwards.
void drop_mate_monitor(Position& pos, int32_t reset);
