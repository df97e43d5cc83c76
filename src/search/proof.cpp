#include "search/proof.h"

int32_t forced_win_announced = 0;
