#include "shell/sit.h"

#include <time.h>

#include <cstdio>

#include "board/position.h"
#include "board/rules.h"
#include "bughouse/partner.h"
#include "search/timeman.h"
#include "shell/game.h"
#include "shell/poll.h"

namespace {

constexpr int32_t RESERVE_MOVE_SHARE = 10;
constexpr long WAIT_STEP_NS = 10 * 1000 * 1000;
// While sitting, the clocks are weighed again at least this often, and the
// partner hears the engine's clocks about once a second.
constexpr int32_t SIT_CHECK_CS = 50;
constexpr int32_t CLOCK_TELL_STEP_CS = 100;
// A partner's clock is taken to run for this long after each of its
// readings: readings come while the teller is on move.
constexpr int32_t READING_RUNS_CS = 150;

int32_t turn_open = 0;  // the engine's turn has begun and is noted
int32_t turn_move = 0;  // the record length at its start
WallClock turn_start = {0, 0};
int32_t turn_clock = 0;  // the engine's clock when it began

// After the engine's move: its clock then, and when the opponent's began.
int32_t off_turn = 0;
WallClock off_turn_start = {0, 0};
int32_t clock_after_move = 0;

WallClock last_clock_tell = {0, 0};

// The other board, from the partner's readings: when the last came, and
// whether the partner's clock fell through most of the time between the
// last two, as in a long think of its own (then it is taken to run on for
// a while longer).
struct OtherBoard {
    int32_t readings_seen;
    WallClock told_at;
    int32_t told_time;
    int32_t partner_ran;
    int32_t gap_cs;
};

OtherBoard other = {0, {0, 0}, 0, 0, 0};

bool engine_on_turn() {
    Position& pos = game_record.pos;
    return rules().partner_board && !modes.edit_mode && !modes.force_mode && game_result == RESULT_NONE &&
           pos.white_to_move == engine_side;
}

int32_t start_cs() { return (limits.clock.base_minutes * 60 + limits.clock.base_seconds) * 100; }

SitLimits limits_now() { return sit_limits(start_cs()); }

int32_t at_least_zero(int32_t cs) { return cs < 0 ? 0 : cs; }

bool partner_runs(int32_t age) {
    if (age < READING_RUNS_CS) return true;
    return other.partner_ran && age < 2 * other.gap_cs + READING_RUNS_CS;
}

void other_board_now(SitClocks* c, const WallClock& now) {
    if (other.readings_seen == 0 || partner_clocks.time_left == PARTNER_CLOCK_UNKNOWN) return;
    const int32_t age = cs_between(other.told_at, now);
    const bool runs = partner_runs(age);
    c->partner = at_least_zero(partner_clocks.time_left - (runs ? age : 0));
    c->partner_opp_waits = runs ? 0 : age;
    if (partner_clocks.opp_time_left != PARTNER_CLOCK_UNKNOWN)
        c->partner_opp = at_least_zero(partner_clocks.opp_time_left - (runs ? 0 : age));
}

bool tells_partner() { return rules().partner_board && has_partner && modes.xboard_mode; }

// In the units the interface gives them and a partner engine reads them.
void tell_clocks() {
    if (!tells_partner()) return;
    const SitClocks c = clocks_now();
    std::printf("tellics ptell time %d\n", c.own);
    std::printf("tellics ptell otim %d\n", c.opponent);
    last_clock_tell = read_wall_clock();
}

bool sit_holds_now() { return engine_sit_holds(clocks_now(), limits_now(), partner_dead != 0); }

void let_partner_go() {
    modes.partner_asked_to_sit = 0;
    std::printf("tellics ptell go\n");
}

void end_sit_for_the_turn() {
    // A sit the partner asked for: it hears why the engine moves.
    if (own_sit == SIT_NONE && tells_partner())
        std::printf("tellics ptell I must move: my clock cannot outlast the other board's.\n");
    partner_sit = 0;
    own_sit = SIT_NONE;
    sit_refused = 1;
}

void close_turn() {
    if (!turn_open) return;
    turn_open = 0;
    off_turn = 1;
    off_turn_start = read_wall_clock();
    clock_after_move = at_least_zero(turn_clock - cs_between(turn_start, off_turn_start));
}

}  // namespace

bool sit_could_hold() { return !rules().partner_board || !turn_open || sit_holds_now(); }

int32_t sit_reserve_cs() { return limits_now().reserve; }

SitClocks clocks_now() {
    const WallClock now = read_wall_clock();
    SitClocks c{limits.clock.time_left, limits.clock.opp_time_left, CLOCK_UNKNOWN, CLOCK_UNKNOWN, CLOCK_UNKNOWN};
    if (turn_open) {
        c.own = at_least_zero(turn_clock - cs_between(turn_start, now));
    } else if (off_turn) {
        c.own = clock_after_move;
        c.opponent = at_least_zero(c.opponent - cs_between(off_turn_start, now));
    }
    other_board_now(&c, now);
    return c;
}

// The rule: a sit, asked for by the partner or chosen by the engine, lasts
// only while it can be won: once the partner's opponent holds back too,
// while the engine's clock outlasts his by a margin; before that, or
// without his clock, while it stays above the reserve. Waiting past one's own flag loses the game that the partner may
// still be winning; a move, even a losing one, costs the opponent time to
// answer. Once the sit ends the engine moves and does not sit again in this
// turn.
void watch_sit_clock() {
    Position& pos = game_record.pos;
    if (!engine_on_turn()) {
        close_turn();
        sit_refused = 0;
        return;
    }
    if (!turn_open || turn_move != pos.move_number) {
        turn_open = 1;
        off_turn = 0;
        turn_move = pos.move_number;
        turn_start = read_wall_clock();
        turn_clock = limits.clock.time_left;
        sit_refused = 0;
        tell_clocks();
    }
    if (partner_sit && (sit_refused || !sit_holds_now())) end_sit_for_the_turn();
}

int32_t sit_think_cap() {
    if (!turn_open || !engine_on_turn()) return 0;
    // The move made at the end of a sit is made from what is left of it.
    if (sit_refused) return sit_reserve_cs() / RESERVE_MOVE_SHARE;
    if (!partner_sit && own_sit == SIT_NONE) return 0;
    const SitClocks c = clocks_now();
    const SitLimits l = limits_now();
    int32_t until = l.reserve;
    if (c.partner_opp != CLOCK_UNKNOWN && c.partner_opp_waits >= l.patience)
        until = c.partner_opp + l.margin > l.floor ? c.partner_opp + l.margin : l.floor;
    int32_t left = c.own - until;
    if (partner_sit && left > SIT_CHECK_CS) left = SIT_CHECK_CS;
    return left > 1 ? left : 1;
}

bool sit_time_ran_out() {
    if (!partner_sit || own_sit == SIT_NONE || !turn_open) return false;
    // Waiting for pieces while the partner sits: none can come.
    if (modes.partner_asked_to_sit) let_partner_go();
    if (sit_holds_now()) return false;
    partner_sit = 0;
    own_sit = SIT_NONE;
    sit_refused = 1;
    return true;
}

bool await_input_while_sitting() {
    const bool sitting = partner_sit && turn_open && engine_on_turn();
    if (!sitting && !modes.partner_asked_to_sit) return true;
    const timespec step = {0, WAIT_STEP_NS};
    // Weighed before each look at the input: a line already waiting must not
    // hide that a sit is over. The search's input test does not report lines
    // to a bughouse engine on its own move; the raw test does.
    for (;;) {
        if (sitting) {
            if (!sit_holds_now()) return false;
            if (cs_between(last_clock_tell, read_wall_clock()) >= CLOCK_TELL_STEP_CS) tell_clocks();
        }
        if (modes.partner_asked_to_sit && !partner_sit_holds(clocks_now(), limits_now())) {
            let_partner_go();
            if (!sitting) return true;
        }
        if (input_waiting()) return true;
        nanosleep(&step, nullptr);
    }
}

void ask_partner_after_move(int32_t mating) {
    close_turn();
    if (!tells_partner() || game_result != RESULT_NONE) return;
    if (mating && !modes.partner_asked_to_sit && !partner_dead && partner_sit_holds(clocks_now(), limits_now())) {
        // The opponent is lost unless a piece comes from the other board,
        // and the partner outlasts it there.
        modes.partner_asked_to_sit = 1;
        std::printf("tellics ptell sit\n");
    } else if (!mating && modes.partner_asked_to_sit) {
        let_partner_go();
    }
}

void end_own_sit_if_holdings_changed(uint32_t hold_hash_before) {
    Position& pos = game_record.pos;
    if (partner_sit && own_sit != SIT_NONE && pos.hold_hash != hold_hash_before) partner_sit = 0;
    // A new game starts the count again.
    if (partner_clocks.time_readings < other.readings_seen) other = OtherBoard{0, {0, 0}, 0, 0, 0};
    if (partner_clocks.time_readings != other.readings_seen) {
        const WallClock now = read_wall_clock();
        if (other.readings_seen != 0) {
            other.gap_cs = cs_between(other.told_at, now);
            const int32_t fell = other.told_time - partner_clocks.time_left;
            // Nine tenths: readings across a move of its own fall by less.
            other.partner_ran = other.gap_cs > READING_RUNS_CS && 10 * fell >= 9 * other.gap_cs;
        }
        other.readings_seen = partner_clocks.time_readings;
        other.told_at = now;
        other.told_time = partner_clocks.time_left;
    }
}
