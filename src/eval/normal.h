// Normal-chess evaluation, one evaluator per game phase.
#pragma once

#include <cstdint>

int32_t evaluate_opening();
int32_t evaluate_middlegame();
int32_t evaluate_endgame();
