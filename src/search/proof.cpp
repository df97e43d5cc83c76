#include "search/proof.h"

int32_t forced_win_announced = 0;
Move pn_move = zero_move;
int32_t proof_time_limit = 0;

// Placeholder until the proof search is written.
void proof_search() { pn_move = zero_move; }
