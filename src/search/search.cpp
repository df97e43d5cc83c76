#include "search/search.h"

int64_t nodes = 0;
int64_t qnodes = 0;
int32_t search_stopped = 0;
int32_t null_tries = 0, null_cuts = 0, threat_extensions = 0;
int32_t delta_tries = 0, delta_cuts = 0;
long check_extensions = 0, razor_drops = 0, razor_material = 0;
int32_t fail_highs = 0, first_move_fail_highs = 0, drop_cuts = 0;
Move pv_table[MAX_PLY][MAX_PLY];
int32_t pv_length[MAX_PLY];

// Placeholders until the searches are written.
int32_t search(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t quiescence(int32_t, int32_t, int32_t) { return 0; }
int32_t count_attackers(int32_t, int32_t) { return 0; }
