// Bughouse: whether the engine sits instead of playing, from the score of
// its think.
#pragma once

#include <cstdint>

// Lost whatever it plays, it waits for pieces (or resigns when the partner
// is lost too); when every move gives away a piece the partner said mates
// it, it waits for the partner to say go. The partner is told once per sit: a sit taken up
// again after a change of holdings is not announced again. Once the clock
// has reached its reserve in this turn the engine plays on instead. Writes
// the outcome's order to sit and OwnSit, and tells the partner.
bool sits_instead_of_moving(int32_t score);
