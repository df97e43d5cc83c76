// Node counts of the legal move tree: a check on generation and make/unmake.
#pragma once

#include <cstdint>

#include "board/position.h"

// Positions counted so far; the caller zeroes it.
extern int64_t perft_count;

// Adds every legal position of the tree below the current one, at every
// depth from 1 to `depth`.
void perft(Position& pos, int32_t depth);
