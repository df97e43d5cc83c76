#include "eval/evaluate.h"

int32_t game_phase = 0;
