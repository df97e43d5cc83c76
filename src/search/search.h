// Alpha-beta search with quiescence, and its counters.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"

// Nodes of the full-width search and of the capture search. Written by the
// searches; the think routine resets them.
extern int64_t nodes;
extern int64_t qnodes;

// Set by the stop poll; cleared at the start of every root search.
extern int32_t search_stopped;

// Statistics of the last think, printed by the shell. Written by the
// searches; the think routine resets them.
extern int32_t null_tries, null_cuts, threat_extensions;
extern int32_t delta_tries, delta_cuts;
extern long check_extensions, razor_drops, razor_material;
extern int32_t fail_highs, first_move_fail_highs, drop_cuts;

// Principal variation by ply. Written by the searches; read by the root
// search and the thinking output.
extern Move pv_table[MAX_PLY][MAX_PLY];
extern int32_t pv_length[MAX_PLY];

int32_t search(int32_t alpha, int32_t beta, int32_t depth, int32_t null_flag);
int32_t quiescence(int32_t alpha, int32_t beta, int32_t qdepth);
// Pieces of a side (1 White, 0 Black) attacking a square; 0 on the frame.
int32_t count_attackers(int32_t square, int32_t side);
