// Losers: the alpha-beta search's choice checked by proof trees below it,
// and the hand-over from the proof search to the alpha-beta search.
#pragma once

#include <cstdint>

#include "search/deepening.h"
#include "search/searcher.h"
#include "search/timeman.h"

// The share of the time for the move, in percent, kept back from the
// alpha-beta search for checking its choice by proof trees. Set by matches
// with the share one check may take: 20 and 10, or 40 and 20, scored alike.
constexpr int64_t LOSERS_VERIFY_PERCENT = 30;

// After the losers proof search: whether the alpha-beta search chooses
// instead, among the moves not proved lost, which the searcher is told to
// leave out. Not when a move is proved won, nor when fewer than two moves
// are left open: the proof search's choice stands then.
bool alpha_beta_takes_over(Searcher& s);

// The deepening's choice r, checked against full centiseconds of the think
// begun at think_start: a refuted move is left out and the choice made
// again in the time left.
DeepeningResult verified_losers_choice(Searcher& s, DeepeningResult r, WallClock think_start, int32_t full,
                                       const Move* root_moves, int32_t root_count, int32_t saved_ep);
