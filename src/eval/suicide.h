// Suicide (giveaway) evaluation.
#pragma once

#include <cstdint>

#include "board/position.h"

int32_t evaluate_suicide(const Position& pos);
