// Normal-chess evaluation, one evaluator per game phase, and the placement
// tables they share.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

// A grid as printed on a diagram: row 0 is rank 8, column 0 is file a.
using RankGrid = int32_t[8][8];

constexpr SquareTable table_from_grid(const RankGrid& grid) {
    SquareTable t{};
    for (int row = 0; row < 8; ++row)
        for (int file = 1; file <= 8; ++file) t[square_at(file, 8 - row)] = grid[row][file - 1];
    return t;
}

// Black's table: the entry of (file, rank) is White's at (file, 9 - rank).
constexpr SquareTable mirror_ranks(const SquareTable& white) {
    SquareTable t{};
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) t[square_at(file, rank)] = white[square_at(file, 9 - rank)];
    return t;
}

// clang-format off
namespace normal_grids {

inline constexpr RankGrid pawn_white = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {5, 10, 15, 20, 20, 15, 10, 5},
    {4, 8, 12, 16, 16, 12, 8, 4},
    {3, 6, 9, 14, 14, 9, 6, 3},
    {2, 4, 6, 12, 12, 6, 4, 2},
    {1, 2, 3, 10, 10, 3, 2, 1},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

inline constexpr RankGrid knight = {
    {-20, -10, -10, -10, -10, -10, -10, -20},
    {-10, 0, 0, 3, 3, 0, 0, -10},
    {-10, 0, 5, 5, 5, 5, 0, -10},
    {-10, 0, 5, 10, 10, 5, 0, -10},
    {-10, 0, 5, 10, 10, 5, 0, -10},
    {-10, 0, 5, 5, 5, 5, 0, -10},
    {-10, 0, 0, 3, 3, 0, 0, -10},
    {-20, -10, -10, -10, -10, -10, -10, -20},
};

inline constexpr RankGrid bishop = {
    {-5, -5, -5, -5, -5, -5, -5, -5},
    {-5, 10, 5, 10, 10, 5, 10, -5},
    {-5, 5, 3, 10, 10, 3, 5, -5},
    {-5, 3, 10, 6, 6, 10, 3, -5},
    {-5, 3, 10, 6, 6, 10, 3, -5},
    {-5, 5, 3, 10, 10, 3, 5, -5},
    {-5, 10, 5, 10, 10, 5, 10, -5},
    {-5, -5, -5, -5, -5, -5, -5, -5},
};

inline constexpr RankGrid king_white = {
    {-55, -55, -89, -89, -89, -89, -55, -55},
    {-34, -34, -55, -55, -55, -55, -34, -34},
    {-21, -21, -34, -34, -34, -34, -21, -21},
    {-13, -13, -21, -21, -21, -21, -13, -13},
    {-8, -8, -13, -13, -13, -13, -8, -8},
    {-5, -5, -8, -8, -8, -8, -5, -5},
    {-3, -3, -5, -5, -5, -5, -3, -3},
    {2, 14, 0, 0, 0, 9, 14, 2},
};

inline constexpr RankGrid king_endgame = {
    {-5, -3, -1, 0, 0, -1, -3, -5},
    {-3, 10, 10, 10, 10, 10, 10, -3},
    {-1, 10, 25, 25, 25, 25, 10, -1},
    {0, 10, 25, 30, 30, 25, 10, 0},
    {0, 10, 25, 30, 30, 25, 10, 0},
    {-1, 10, 25, 25, 25, 25, 10, -1},
    {-3, 10, 10, 10, 10, 10, 10, -3},
    {-5, -3, -1, 0, 0, -1, -3, -5},
};

}  // namespace normal_grids
// clang-format on

// Placement tables by square, 0 on the frame. Knight, bishop and endgame king
// tables serve both colours as they stand.
inline constexpr SquareTable pst_pawn_white = table_from_grid(normal_grids::pawn_white);
inline constexpr SquareTable pst_pawn_black = mirror_ranks(pst_pawn_white);
inline constexpr SquareTable pst_knight = table_from_grid(normal_grids::knight);
inline constexpr SquareTable pst_bishop = table_from_grid(normal_grids::bishop);
inline constexpr SquareTable pst_king_white = table_from_grid(normal_grids::king_white);
inline constexpr SquareTable pst_king_black = mirror_ranks(pst_king_white);
inline constexpr SquareTable pst_king_endgame = table_from_grid(normal_grids::king_endgame);

// Each probes the evaluation cache first and stores the White-view score on
// a miss; the result is for the side to move.
int32_t evaluate_opening(const Position& pos);
int32_t evaluate_middlegame(const Position& pos);
int32_t evaluate_endgame(const Position& pos);
