// Counters of the last think, printed by the shell.
#pragma once

#include <cstdint>

// Nodes of the full-width search and of the capture search. Written by the
// searches; the think routine resets them.
extern int64_t nodes;
extern int64_t qnodes;
