#include "search/think.h"

int32_t iteration_depth = 1;
int32_t root_score = 0;
int32_t root_best_index = -1;
int32_t last_depth = 0;

// Placeholders until the think routine is written.
Move think() { return zero_move; }
Move search_root(int32_t, int32_t, int32_t) { return zero_move; }
