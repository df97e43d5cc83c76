// Crazyhouse and bughouse evaluation; losers positions are scored here too.
// Also the helpers that turn a printed placement grid into a square table.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

// A placement table as it is printed: rank 8 in row 0, files a to h.
using PlacementGrid = std::array<std::array<int32_t, 8>, 8>;

// Square-indexed copy of a grid; frame squares hold 0.
constexpr SquareTable placement_table(const PlacementGrid& grid) {
    SquareTable t{};
    for (int row = 0; row < 8; ++row)
        for (int file = 1; file <= 8; ++file) t[square_at(file, 8 - row)] = grid[row][file - 1];
    return t;
}

// The same table seen from the other side of the board.
constexpr SquareTable mirrored_table(const SquareTable& white) {
    SquareTable t{};
    for (int s = 0; s < BOARD_SQUARES; ++s)
        if (file_of[s] != 0) t[s] = white[square_at(file_of[s], 9 - rank_of[s])];
    return t;
}

int32_t evaluate_crazyhouse(const Position& pos);
