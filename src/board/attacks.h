// Attack detection, the legality test after a made move, and repetition.
#pragma once

#include <cstdint>

#include "board/movegen.h"

// Whether a piece of the given colour (1 White, 0 Black) attacks square s.
int32_t is_attacked(int32_t s, int32_t by_white);

// Right after make_move(list, i): whether that move was legal.
int32_t last_move_legal(const Move* list, int i);

// Whether the current position, whose key is already in the history at
// move_number + ply - 1, counts as repeated.
int32_t is_repetition();
