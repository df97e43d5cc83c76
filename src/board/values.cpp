#include "board/values.h"

#include <cstring>

#include "board/rules.h"

int32_t piece_value[PIECE_VALUE_SIZE];

// clang-format off
int32_t hand_value[HAND_VALUE_SIZE] =
                                  {0, 100, -100, 300, -300,    0,     0, 300, -300, 800, -800, 400, -400};
// clang-format on

void select_piece_values(const int32_t set[PIECE_VALUE_SIZE]) { std::memcpy(piece_value, set, sizeof piece_value); }

void restore_hand_values() { std::memcpy(hand_value, hand_value_default, sizeof hand_value); }

const int32_t* piece_values_of(Variant v) { return variant_rules[v].piece_values; }

void select_variant(Variant v) {
    variant = v;
    select_piece_values(piece_values_of(v));
}
