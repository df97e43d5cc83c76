#include "eval/normal.h"

#include "eval/evaluate.h"

// Placeholders until the phase evaluators are written: material only.
int32_t evaluate_opening() { return score_for_side_to_move(pos.material_sum); }
int32_t evaluate_middlegame() { return score_for_side_to_move(pos.material_sum); }
int32_t evaluate_endgame() { return score_for_side_to_move(pos.material_sum); }
