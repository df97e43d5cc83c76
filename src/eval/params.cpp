#include "eval/params.h"

#include <cmath>

float eval_scale = 1.0f;
int32_t zh_hand_scaling = 1;
int32_t config_read = 0;

TropismTable tropism_pawn = tropism_pawn_default;
TropismTable tropism_bishop = tropism_bishop_default;
TropismTable tropism_knight = tropism_knight_default;
TropismTable tropism_rook = tropism_rook_default;
TropismTable tropism_queen = tropism_queen_default;
KingDangerTable king_danger = king_danger_default;

constinit TropismMap tropism_pawn_map = make_tropism_map(tropism_pawn_default);
constinit TropismMap tropism_bishop_map = make_tropism_map(tropism_bishop_default);
constinit TropismMap tropism_knight_map = make_tropism_map(tropism_knight_default);
constinit TropismMap tropism_rook_map = make_tropism_map(tropism_rook_default);
constinit TropismMap tropism_queen_map = make_tropism_map(tropism_queen_default);

namespace {

// The product is taken in single precision, as eval_scale is held, and cut
// toward zero. A file may hold any number, so products beyond the 32-bit range
// are pinned to its ends instead of being converted (which is undefined).
int32_t scaled(int32_t value) {
    const float product = static_cast<float>(value) * eval_scale;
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
    for (TropismTable* table : {&tropism_pawn, &tropism_bishop, &tropism_knight, &tropism_rook, &tropism_queen})
        for (int d = 1; d <= 7; ++d) (*table)[d] = scaled((*table)[d]);
    for (auto& row : king_danger)
        for (int32_t& v : row) v = pinned_danger(scaled(v));
}

}  // namespace

void reset_eval_params() {
    tropism_pawn = tropism_pawn_default;
    tropism_bishop = tropism_bishop_default;
    tropism_knight = tropism_knight_default;
    tropism_rook = tropism_rook_default;
    tropism_queen = tropism_queen_default;
    king_danger = king_danger_default;
}

void build_tropism_maps() {
    if (config_read == 1) scale_configured_tables();
    tropism_pawn_map = make_tropism_map(tropism_pawn);
    tropism_bishop_map = make_tropism_map(tropism_bishop);
    tropism_knight_map = make_tropism_map(tropism_knight);
    tropism_rook_map = make_tropism_map(tropism_rook);
    tropism_queen_map = make_tropism_map(tropism_queen);
}
