// Making and unmaking moves on the global position, every counter kept
// incrementally. Strictly last-in first-out, indexed by pos.ply.
#pragma once

#include "board/movegen.h"

void make_move(const Move* list, int i);
void unmake_move(const Move* list, int i);
