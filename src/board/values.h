// Piece values: the three variant sets, the values of pieces in hand, and the
// rule for choosing a set. White values are positive, black negative.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int PIECE_VALUE_SIZE = 17;
constexpr int HAND_VALUE_SIZE = 13;

// clang-format off
// Indexed by piece code:         F   WP    BP   WN    BN    WK     BK    WR    BR   WQ    BQ   WB    BB  E  -  -  -
inline constexpr int32_t piece_value_normal[PIECE_VALUE_SIZE] =
                                  {0, 100, -100, 310, -310, 4000, -4000, 300, -300, 900, -900, 325, -325, 0, 0, 0, 0};
inline constexpr int32_t piece_value_crazyhouse[PIECE_VALUE_SIZE] =
                                  {0, 100, -100, 300, -300, 4000, -4000, 300, -300, 800, -800, 400, -400, 0, 0, 0, 0};
inline constexpr int32_t piece_value_suicide[PIECE_VALUE_SIZE] =
                                  {0,  50,  -50, 250, -250, 1000, -1000, 250, -250, 150, -150, 200, -200, 0, 0, 0, 0};

// The set in force. Written only by select_piece_values.
extern int32_t piece_value[PIECE_VALUE_SIZE];

// Kings are never in hand, so they are worth nothing there.
inline constexpr int32_t hand_value_default[HAND_VALUE_SIZE] =
                                  {0, 100, -100, 300, -300,    0,     0, 300, -300, 800, -800, 400, -400};
// clang-format on
// Values of pieces in hand. Partner commands change single entries of
// hand_value; "new" copies hand_value_default back over it.
extern int32_t hand_value[HAND_VALUE_SIZE];

void select_piece_values(const int32_t set[PIECE_VALUE_SIZE]);

// The variant's set, from its row of rules.
const int32_t* piece_values_of(Variant v);

// Makes v the variant in play with its piece values.
void select_variant(Variant v);
void restore_hand_values();
