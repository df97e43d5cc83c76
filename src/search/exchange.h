// Static exchange evaluation: what a capture wins or loses once both sides
// have recaptured on its target square with their cheapest pieces, as long
// as recapturing pays.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"

// In pawn units of 100, from the mover's side; read before the move is made.
// A drop or a quiet move scores what it leaves hanging on its square.
int32_t exchange_value(const Position& p, const Move& m);
