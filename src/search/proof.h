// Proof-number search state that outlives one proof.
#pragma once

#include <cstdint>

// The forced-win kibitz has been sent in this game. Set by the proof search,
// cleared at start-up and by "new".
extern int32_t forced_win_announced;
