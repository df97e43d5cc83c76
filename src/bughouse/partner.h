// Partner state obeyed by the main loop, the search and the clock, and the
// handler of the partner's tells.
// Written by the partner commands and the drop-mate monitor; cleared at
// start-up and by "new".
#pragma once

#include <cstdint>

#include "board/position.h"

extern int32_t go_fast;       // waiting input does not stop a search; short thinks
extern int32_t partner_dead;  // the partner is lost
extern int32_t piece_wait;    // the partner sits until a mating piece is safe
// The engine waits for its partner. Also written by the main loop and by a
// think that finds the engine must sit.
extern int32_t partner_sit;

// Why the engine sits by its own decision while partner_sit is set (OwnSit,
// beside engine_side). Written from the think's outcome and cleared with the
// sit; a sit the partner asked for has SIT_NONE.
extern int32_t own_sit;

// 1 once the engine's clock has reached its reserve in this turn: it moves
// and sits no more until its next turn. Written by the main loop.
extern int32_t sit_refused;

// Per colour (0 White, 1 Black) and letter group (n, b, r, q, p, d, h), the
// level of the partner's last value command for that group, 0 when none
// stands. A withdrawn warning is rebuilt from the others.
constexpr int LETTER_GROUPS = 7;
extern int32_t standing_level[2][LETTER_GROUPS];

// The partner's last clock readings, its own and its opponent's, in
// centiseconds: PARTNER_CLOCK_UNKNOWN until it has told one ("time N",
// "otim N"), and how many "time" readings have come, so that the shell can
// tell when each one arrived. Written by the partner commands alone;
// cleared by "new".
constexpr int32_t PARTNER_CLOCK_UNKNOWN = -1;
struct PartnerClocks {
    int32_t time_left;
    int32_t opp_time_left;
    int32_t time_readings;
};

extern PartnerClocks partner_clocks;

// Clears the partner state for a new game: the flags above, the warnings
// the partner has standing and its clock readings.
void reset_partner_state();

// Reads a "holding" line into the position (parse_holding) and notes what
// it shows of the partner's board: a capture there means the partner plays
// on, so a "dead" it told before no longer stands.
void handle_holding(Position& pos, const char* line);

// Obeys one "ptell" line (already lower-cased by the interpreter): replies
// through "tellics" lines and changes the partner state and hand_value.
void handle_ptell(const char* line);
