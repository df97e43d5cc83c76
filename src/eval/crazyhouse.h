// Crazyhouse and bughouse evaluation; losers positions are scored here too.
#pragma once

#include <cstdint>

int32_t evaluate_crazyhouse();
