// Piece values: the three variant sets, the values of pieces in hand, and the
// rule for choosing a set. White values are positive, black negative.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int PIECE_VALUE_SIZE = 17;
constexpr int HAND_VALUE_SIZE = 13;

extern const int32_t piece_value_normal[PIECE_VALUE_SIZE];
extern const int32_t piece_value_crazyhouse[PIECE_VALUE_SIZE];
extern const int32_t piece_value_suicide[PIECE_VALUE_SIZE];

// The set in force. Written only by select_piece_values.
extern int32_t piece_value[PIECE_VALUE_SIZE];

// Values of pieces in hand. Partner commands change single entries of
// hand_value; "new" copies hand_value_default back over it.
extern int32_t hand_value[HAND_VALUE_SIZE];
extern const int32_t hand_value_default[HAND_VALUE_SIZE];

void select_piece_values(const int32_t set[PIECE_VALUE_SIZE]);

// The variant's set: normal chess its own, suicide and losers theirs,
// crazyhouse and bughouse the crazyhouse set.
const int32_t* piece_values_of(Variant v);

// Makes v the variant in play with its piece values.
void select_variant(Variant v);
void restore_hand_values();
