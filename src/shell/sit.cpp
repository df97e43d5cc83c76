#include "shell/sit.h"

#include <time.h>

#include "board/position.h"
#include "board/rules.h"
#include "bughouse/partner.h"
#include "search/timeman.h"
#include "shell/game.h"
#include "shell/poll.h"

namespace {

constexpr int32_t SIT_RESERVE_MIN = 200;
constexpr int32_t SIT_RESERVE_MAX = 1000;
constexpr int32_t RESERVE_MOVE_SHARE = 10;
constexpr long WAIT_STEP_NS = 10 * 1000 * 1000;

int32_t turn_open = 0;  // the engine's turn has begun and is noted
int32_t turn_move = 0;  // the record length at its start
WallClock turn_start = {0, 0};
int32_t turn_clock = 0;  // the engine's clock when it began

bool engine_on_turn() {
    Position& pos = game_record.pos;
    return rules().partner_board && !modes.edit_mode && !modes.force_mode && game_result == RESULT_NONE &&
           pos.white_to_move == engine_side;
}

int32_t time_to_reserve() { return turn_clock - sit_reserve_cs() - cs_between(turn_start, read_wall_clock()); }

}  // namespace

int32_t sit_reserve_cs() {
    const int32_t start = (limits.clock.base_minutes * 60 + limits.clock.base_seconds) * 100;
    const int32_t r = start / 10;
    return r < SIT_RESERVE_MIN ? SIT_RESERVE_MIN : r > SIT_RESERVE_MAX ? SIT_RESERVE_MAX : r;
}

// The rule: a sit, asked for by the partner or chosen by the engine, lasts
// only while the engine's clock stays above the reserve. Waiting past one's
// own flag loses the game that the partner may still be winning; a move, even
// a losing one, costs the opponent time to answer. Once the reserve is
// reached the engine moves and does not sit again in this turn.
void watch_sit_clock() {
    Position& pos = game_record.pos;
    if (!engine_on_turn()) {
        turn_open = 0;
        sit_refused = 0;
        return;
    }
    if (!turn_open || turn_move != pos.move_number) {
        turn_open = 1;
        turn_move = pos.move_number;
        turn_start = read_wall_clock();
        turn_clock = limits.clock.time_left;
        sit_refused = 0;
    }
    if (partner_sit && (sit_refused || time_to_reserve() <= 0)) {
        partner_sit = 0;
        own_sit = SIT_NONE;
        sit_refused = 1;
    }
}

int32_t sit_think_cap() {
    if (!turn_open || !engine_on_turn()) return 0;
    // The move made at the reserve is made from what is left of it.
    if (sit_refused) return sit_reserve_cs() / RESERVE_MOVE_SHARE;
    if (!partner_sit && own_sit == SIT_NONE) return 0;
    const int32_t left = time_to_reserve();
    return left > 1 ? left : 1;
}

bool sit_time_ran_out() {
    if (!partner_sit || own_sit == SIT_NONE || !turn_open || time_to_reserve() > 0) return false;
    partner_sit = 0;
    own_sit = SIT_NONE;
    sit_refused = 1;
    return true;
}

bool await_input_while_sitting() {
    if (!partner_sit || sit_think_cap() == 0) return true;
    const timespec step = {0, WAIT_STEP_NS};
    // The search's input test does not report lines to a bughouse engine on
    // its own move; the raw test does.
    while (!input_waiting()) {
        if (time_to_reserve() <= 0) return false;
        nanosleep(&step, nullptr);
    }
    return true;
}

void end_own_sit_if_holdings_changed(uint32_t hold_hash_before) {
    Position& pos = game_record.pos;
    if (partner_sit && own_sit != SIT_NONE && pos.hold_hash != hold_hash_before) partner_sit = 0;
}
