#include "eval/suicide.h"

#include "eval/evaluate.h"

// Placeholder until the suicide evaluator is written: material only.
int32_t evaluate_suicide() { return score_for_side_to_move(pos.material_sum); }
