// Speed of move generation, make/unmake and evaluation on the current
// position.
#pragma once

#include "board/position.h"

void speed_test(Position& pos);
