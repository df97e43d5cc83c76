// Losers evaluation, and the end of a losers game by bare king.
#pragma once

#include <cstdint>

#include "board/position.h"

// Static score for the side to move: its moves against the opponent's,
// where a side that must capture counts its captures against it, and its
// pieces against the opponent's, kings not counted.
int32_t evaluate_losers(Position& pos);

// +1 when the side to move has nothing left but its king (it has won), -1
// when the opponent has, 0 while both still hold a piece.
int32_t losers_bare_king(const Position& pos);
