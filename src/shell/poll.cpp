#include "shell/poll.h"

// Placeholder until the poll is written: nothing is ever reported.
int32_t input_pending() { return 0; }
