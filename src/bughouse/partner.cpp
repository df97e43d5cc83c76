#include "bughouse/partner.h"

int32_t go_fast = 0;
int32_t partner_dead = 0;
int32_t piece_wait = 0;
