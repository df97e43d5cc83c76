#include "eval/params.h"

#include <cmath>

constinit EvalParams eval_params = {
    .scale = 1.0f,
    .zh_hand_scaling = 1,
    .config_read = 0,
    .tropism_pawn = tropism_pawn_default,
    .tropism_bishop = tropism_bishop_default,
    .tropism_knight = tropism_knight_default,
    .tropism_rook = tropism_rook_default,
    .tropism_queen = tropism_queen_default,
    .king_danger = king_danger_default,
    .tropism_pawn_map = make_tropism_map(tropism_pawn_default),
    .tropism_bishop_map = make_tropism_map(tropism_bishop_default),
    .tropism_knight_map = make_tropism_map(tropism_knight_default),
    .tropism_rook_map = make_tropism_map(tropism_rook_default),
    .tropism_queen_map = make_tropism_map(tropism_queen_default),
};

namespace {

// The product is taken in single precision, as eval_scale is held, and cut
// toward zero. A file may hold any number, so products beyond the 32-bit range
// are pinned to its ends instead of being converted (which is undefined).
int32_t scaled(int32_t value) {
    const float product = static_cast<float>(value) * eval_params.scale;
    if (std::isnan(product)) return 0;
    if (product >= 2147483648.0f) return INT32_MAX;
    if (product <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(product);
}

// Two king-danger entries are subtracted and added to the rest of the
// evaluation: pinned here, no sum of them can leave the 32-bit range (nor
// reach the mate scores).
int32_t pinned_danger(int32_t value) {
    if (value > KING_DANGER_LIMIT) return KING_DANGER_LIMIT;
    if (value < -KING_DANGER_LIMIT) return -KING_DANGER_LIMIT;
    return value;
}

void scale_configured_tables() {
    for (TropismTable* table : {&eval_params.tropism_pawn, &eval_params.tropism_bishop, &eval_params.tropism_knight,
                                &eval_params.tropism_rook, &eval_params.tropism_queen})
        for (int d = 1; d <= 7; ++d) (*table)[d] = scaled((*table)[d]);
    for (auto& row : eval_params.king_danger)
        for (int32_t& v : row) v = pinned_danger(scaled(v));
}

}  // namespace

void reset_eval_params() {
    eval_params.tropism_pawn = tropism_pawn_default;
    eval_params.tropism_bishop = tropism_bishop_default;
    eval_params.tropism_knight = tropism_knight_default;
    eval_params.tropism_rook = tropism_rook_default;
    eval_params.tropism_queen = tropism_queen_default;
    eval_params.king_danger = king_danger_default;
}

void build_tropism_maps() {
    if (eval_params.config_read == 1) scale_configured_tables();
    eval_params.tropism_pawn_map = make_tropism_map(eval_params.tropism_pawn);
    eval_params.tropism_bishop_map = make_tropism_map(eval_params.tropism_bishop);
    eval_params.tropism_knight_map = make_tropism_map(eval_params.tropism_knight);
    eval_params.tropism_rook_map = make_tropism_map(eval_params.tropism_rook);
    eval_params.tropism_queen_map = make_tropism_map(eval_params.tropism_queen);
}
