#include "search/sitting.h"

#include "board/position.h"
#include "search/request.h"
#include "search/tt.h"

namespace {

// Being mated whatever is played, and the band of a partner-declared mating
// piece (hand value 50000) given to the opponent.
constexpr int32_t MATED_WHATEVER = -999996;
constexpr int32_t MATING_PIECE_LOW = -60000, MATING_PIECE_HIGH = -40000;

}  // namespace

bool sits_instead_of_moving(int32_t score) {
    if (score < MATED_WHATEVER) {
        if (score > -MATE_SCORE && search_request.partner_dead) {
            // The game is over for the team: no sit, and no move after it.
            search_outcome.resigned = 1;
            search_print("tellics kibitz Both players dead...resigning...\n");
            search_print("tellics resign\n");
            return true;
        }
        if (search_request.sit_refused) return false;
        search_outcome.partner_sit = 1;
        // "dead" is the word partner engines share for it: play fast, a
        // piece may save me.
        if (score > -MATE_SCORE && search_outcome.own_sit != SIT_LOST)
            search_print("tellics ptell I'll have to sit...(dead)\ntellics ptell dead\n");
        search_outcome.own_sit = SIT_LOST;
        return true;
    }
    if (score > MATING_PIECE_LOW && score < MATING_PIECE_HIGH && !search_request.partner_dead &&
        !search_request.sit_refused) {
        search_outcome.partner_sit = 1;
        if (search_outcome.own_sit != SIT_MATING_PIECE)
            search_print("tellics ptell I'll have to sit...(lose piece that mates you)\n");
        search_outcome.own_sit = SIT_MATING_PIECE;
        return true;
    }
    search_outcome.own_sit = SIT_NONE;
    return false;
}

SitLimits sit_limits(int32_t start_cs) {
    constexpr int32_t MARGIN_MIN = 100, FLOOR = 100, RESERVE_MIN = 200, RESERVE_MAX = 1000, PATIENCE_MIN = 200;
    const int32_t margin = start_cs / 30 < MARGIN_MIN ? MARGIN_MIN : start_cs / 30;
    const int32_t r = start_cs / 10;
    const int32_t patience = start_cs / 20 < PATIENCE_MIN ? PATIENCE_MIN : start_cs / 20;
    return SitLimits{margin, FLOOR, r < RESERVE_MIN ? RESERVE_MIN : r > RESERVE_MAX ? RESERVE_MAX : r, patience};
}

namespace {

// The sitter against the starver: unknown clocks fall back on the sitter's
// own reserve, since nothing else can be weighed.
bool sitter_outlasts(int32_t sitter, int32_t starver, const SitLimits& l) {
    if (sitter == CLOCK_UNKNOWN) return false;
    if (starver == CLOCK_UNKNOWN) return sitter > l.reserve;
    return sitter > l.floor && sitter > starver + l.margin;
}

}  // namespace

bool engine_sit_holds(const SitClocks& c, const SitLimits& l, bool partner_sits) {
    if (partner_sits) return false;
    // A starver who still moves is no sit war yet.
    if (c.partner_opp_waits != CLOCK_UNKNOWN && c.partner_opp_waits < l.patience)
        return c.own != CLOCK_UNKNOWN && c.own > l.reserve;
    return sitter_outlasts(c.own, c.partner_opp, l);
}

bool partner_sit_holds(const SitClocks& c, const SitLimits& l) {
    // Without the partner's clock there is nothing to weigh a request on.
    if (c.partner == CLOCK_UNKNOWN || c.opponent == CLOCK_UNKNOWN) return false;
    return sitter_outlasts(c.partner, c.opponent, l);
}
