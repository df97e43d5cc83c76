#include "eval/crazyhouse.h"

#include "eval/evaluate.h"

// Placeholder until the crazyhouse evaluator is written: material only.
int32_t evaluate_crazyhouse() {
    return score_for_side_to_move(pos.material_sum + pos.hand_material[0] + pos.hand_material[1]);
}
