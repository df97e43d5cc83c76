#include "board/values.h"

#include <cstring>

// Indexed by piece code:         F   WP    BP   WN    BN    WK     BK    WR    BR   WQ    BQ   WB    BB  E  -  -  -
const int32_t piece_value_normal[PIECE_VALUE_SIZE] =
                                  {0, 100, -100, 310, -310, 4000, -4000, 300, -300, 900, -900, 325, -325, 0, 0, 0, 0};
const int32_t piece_value_crazyhouse[PIECE_VALUE_SIZE] =
                                  {0, 100, -100, 300, -300, 4000, -4000, 300, -300, 800, -800, 400, -400, 0, 0, 0, 0};
const int32_t piece_value_suicide[PIECE_VALUE_SIZE] =
                                  {0,  50,  -50, 250, -250, 1000, -1000, 250, -250, 150, -150, 200, -200, 0, 0, 0, 0};

int32_t piece_value[PIECE_VALUE_SIZE];

// Kings are never in hand, so they are worth nothing there.
const int32_t hand_value_default[HAND_VALUE_SIZE] =
                                  {0, 100, -100, 300, -300,    0,     0, 300, -300, 800, -800, 400, -400};
int32_t hand_value[HAND_VALUE_SIZE] =
                                  {0, 100, -100, 300, -300,    0,     0, 300, -300, 800, -800, 400, -400};

void select_piece_values(const int32_t set[PIECE_VALUE_SIZE]) {
    std::memcpy(piece_value, set, sizeof piece_value);
}

void restore_hand_values() { std::memcpy(hand_value, hand_value_default, sizeof hand_value); }

const int32_t* piece_values_of(Variant v) {
    switch (v) {
        case VARIANT_NORMAL: return piece_value_normal;
        case VARIANT_SUICIDE:
        case VARIANT_LOSERS: return piece_value_suicide;
        default: return piece_value_crazyhouse;
    }
}

void select_variant(Variant v) {
    variant = v;
    select_piece_values(piece_values_of(v));
}
