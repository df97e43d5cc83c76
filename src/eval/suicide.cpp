#include "eval/suicide.h"

#include "eval/crazyhouse.h"
#include "eval/evaluate.h"

namespace {

// One table serves every piece of both colours.
constexpr SquareTable suicide_pst = placement_table({{
    {-20, -10, -10, -10, -10, -10, -10, -20},
    {-10, 0, 3, 5, 5, 3, 0, -10},
    {-10, 0, 15, 15, 15, 15, 0, -10},
    {-10, 0, 15, 30, 30, 15, 0, -10},
    {-10, 0, 15, 30, 30, 15, 0, -10},
    {-10, 0, 15, 15, 15, 15, 0, -10},
    {-10, 0, 3, 5, 5, 3, 0, -10},
    {-20, -10, -10, -10, -10, -10, -10, -20},
}});

int32_t placement(int32_t code, int32_t s) {
    // The king's share is halved, rounding toward minus infinity.
    const int32_t v = (code == PC_WK || code == PC_BK) ? suicide_pst[s] >> 1 : suicide_pst[s];
    return (code & 1) ? v : -v;
}

}  // namespace

int32_t evaluate_suicide(const Position& pos) {
    int32_t score;
    if (ecache_probe(pos, &score)) return score_for_side_to_move(pos, score);

    score = pos.material_sum;
    // The list may have holes left by captures: walk until every piece is met.
    int32_t seen = 0;
    for (int slot = 1; slot < PIECE_SLOTS && seen < pos.piece_count; ++slot) {
        const int32_t s = pos.piece_list[slot];
        if (s == 0) continue;
        ++seen;
        score += placement(pos.board[s], s);
    }
    ecache_store(pos, score);
    return score_for_side_to_move(pos, score);
}
