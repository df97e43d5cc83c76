// Tunable evaluation tables and the byte maps derived from them. The
// configuration reader fills and scales the tables once at start-up; the
// evaluators only read them.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

// King distances run 0..8: frame squares count as file 0, rank 0.
constexpr int TROPISM_DISTANCES = 9;
constexpr int KING_DANGER_ROWS = 15;    // material in the attacker's hand, in hundreds
constexpr int KING_DANGER_COLUMNS = 9;  // attacked squares next to the defending king
// Bound of a configured king-danger entry, far above any sensible weight.
constexpr int32_t KING_DANGER_LIMIT = 100000;

using TropismTable = std::array<int32_t, TROPISM_DISTANCES>;
using KingDangerTable = std::array<std::array<int32_t, KING_DANGER_COLUMNS>, KING_DANGER_ROWS>;
// Indexed by piece square * BOARD_SQUARES + king square.
using TropismMap = std::array<uint8_t, BOARD_SQUARES * BOARD_SQUARES>;

// Distances 0 and 8 hold 9999: no piece on the board is ever that near or
// that far from its king, so the value only marks the entry as unused.
//                                               0   1   2   3   4  5  6  7     8
// clang-format off
inline constexpr TropismTable tropism_pawn_default   = {9999,  40, 20, 10, 3, 1, 1, 0, 9999};
inline constexpr TropismTable tropism_bishop_default = {9999,  50, 25, 15, 5, 2, 2, 2, 9999};
inline constexpr TropismTable tropism_knight_default = {9999,  50, 70, 35, 10, 2, 1, 0, 9999};
inline constexpr TropismTable tropism_rook_default   = {9999,  50, 40, 15, 5, 1, 1, 0, 9999};
inline constexpr TropismTable tropism_queen_default  = {9999, 100, 60, 20, 5, 2, 0, 0, 9999};

// Row: attacker's hand material / 100; column: attacked king neighbours.
inline constexpr KingDangerTable king_danger_default = {{
    {-5, 5, 10, 15, 50, 80, 150, 170, 200},
    {-5, 15, 20, 35, 70, 150, 200, 200, 250},
    {-5, 15, 30, 40, 100, 200, 300, 300, 300},
    {-10, 20, 40, 60, 120, 230, 350, 350, 400},
    {-10, 30, 50, 80, 150, 300, 400, 400, 500},
    {-10, 35, 60, 100, 200, 320, 450, 450, 550},
    {-10, 40, 70, 110, 210, 330, 500, 500, 600},
    {-10, 45, 75, 125, 215, 340, 500, 600, 700},
    {-10, 60, 90, 130, 240, 350, 550, 650, 700},
    {-15, 60, 95, 145, 260, 350, 550, 650, 750},
    {-15, 65, 100, 150, 270, 350, 550, 650, 750},
    {-15, 65, 110, 160, 280, 400, 600, 700, 800},
    {-20, 70, 115, 165, 290, 400, 650, 750, 850},
    {-20, 80, 120, 170, 300, 450, 700, 800, 900},
    {-20, 85, 125, 175, 310, 450, 750, 850, 950},
}};
// clang-format on

struct EvalParams {
    // Evaluation switches. Written by the configuration reader; read by the
    // evaluators and build_tropism_maps.
    float scale;              // factor on the configured tables
    int32_t zh_hand_scaling;  // crazyhouse hand values follow the material
    // 1 when "vadur.rc" was opened; only then are the evaluation tables scaled.
    int32_t config_read;

    // The tables in force. Written by the configuration reader (file values,
    // then build_tropism_maps scales them); read by the evaluators.
    TropismTable tropism_pawn;
    TropismTable tropism_bishop;
    TropismTable tropism_knight;
    TropismTable tropism_rook;
    TropismTable tropism_queen;
    KingDangerTable king_danger;

    // Low byte of the matching table at the king distance of the two
    // squares. Written by build_tropism_maps; they start out derived from the
    // built-in tables so that nothing ever reads an empty map.
    TropismMap tropism_pawn_map;
    TropismMap tropism_bishop_map;
    TropismMap tropism_knight_map;
    TropismMap tropism_rook_map;
    TropismMap tropism_queen_map;
};

extern EvalParams eval_params;

// Rank seen from Black's side: r -> 9 - r on the board, 0 off it.
inline constexpr std::array<int32_t, 10> rank_flip = {0, 8, 7, 6, 5, 4, 3, 2, 1, 0};

constexpr int32_t king_distance(int from, int to) {
    const int32_t df = file_of[from] - file_of[to];
    const int32_t dr = rank_of[from] - rank_of[to];
    const int32_t f = df < 0 ? -df : df;
    const int32_t r = dr < 0 ? -dr : dr;
    return f > r ? f : r;
}

constexpr TropismMap make_tropism_map(const TropismTable& table) {
    TropismMap map{};
    for (int i = 0; i < BOARD_SQUARES; ++i)
        for (int j = 0; j < BOARD_SQUARES; ++j)
            map[i * BOARD_SQUARES + j] = static_cast<uint8_t>(table[king_distance(i, j)] & 0xFF);
    return map;
}

// Puts the built-in values back into the six tables.
void reset_eval_params();

// Scales the configured tables by eval_scale when a configuration file was
// read, then derives the five maps. Call once after each reading of the file:
// a second call would scale again.
void build_tropism_maps();
