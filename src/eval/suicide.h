// Suicide (giveaway) evaluation.
#pragma once

#include <cstdint>

int32_t evaluate_suicide();
