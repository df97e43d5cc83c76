// The test for waiting input made from inside a search.
#pragma once

#include <cstdint>

// 1 when the running search should stop because input is waiting. May read
// a "?" or a "." line itself; any other line is left for the main loop.
int32_t input_pending();
