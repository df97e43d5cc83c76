// Binary opening book state shared with the rest of the engine.
#pragma once

#include <cstdint>

// Key of the last book position, remembered for book learning; 0 when none.
// Written by the book probe, cleared by a new game and by set-up.
extern uint32_t book_learn_hash;
