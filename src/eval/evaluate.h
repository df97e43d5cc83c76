// Evaluation state shared with the rest of the engine.
#pragma once

#include <cstdint>

// Phase of the game for the normal-chess evaluator. Written by the phase
// classifier and reset by a new game.
extern int32_t game_phase;
