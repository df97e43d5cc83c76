// Speed of move generation, make/unmake and evaluation on the current
// position.
#pragma once

void speed_test();
