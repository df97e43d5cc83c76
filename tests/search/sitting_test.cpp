// The bughouse sitting rule on the four clocks: once the one who starves
// the sitter on the other board holds back too, a sit is kept while the
// sitter outlasts him, by a margin and above a floor; while he still moves,
// or without his clock, only the sitter's reserve counts; no sit waits
// while the partner sits itself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "search/sitting.h"

namespace {

constexpr int32_t U = CLOCK_UNKNOWN;

TEST(SitLimits, FromTheStartingTime) {
    struct Row {
        int32_t start, margin, floor, reserve, patience;
    };
    const Row rows[] = {
        {6000, 200, 100, 600, 300},      // 60 s sudden death
        {1000, 100, 100, 200, 200},      // a short game: the least margin, reserve and patience
        {30000, 1000, 100, 1000, 1500},  // five minutes: the reserve at its most
    };
    for (const Row& r : rows) {
        const SitLimits l = sit_limits(r.start);
        EXPECT_EQ(l.margin, r.margin) << r.start;
        EXPECT_EQ(l.floor, r.floor) << r.start;
        EXPECT_EQ(l.reserve, r.reserve) << r.start;
        EXPECT_EQ(l.patience, r.patience) << r.start;
    }
}

struct SitCase {
    const char* name;
    SitClocks clocks;  // own, opponent, partner, partner's opponent, how long he has been on move
    bool partner_sits;
    bool engine_sits;    // the engine's sit on its own move holds
    bool partner_asked;  // a sit of the partner is worth asking for
};

void PrintTo(const SitCase& c, std::ostream* os) { *os << c.name; }

// 60 s games: margin 2 s, floor 1 s, reserve 6 s, patience 3 s. The
// partner's opponent has held back for 5 s unless the case says otherwise.
const SitCase cases[] = {
    {"outlasts_the_starver", {3000, 2000, 2500, 1000, 500}, false, true, true},
    {"starver_has_more_time", {1000, 3000, 2500, 2000, 500}, false, false, false},
    {"level_clocks_lose_the_war", {2000, 2000, 2000, 2000, 500}, false, false, false},
    {"inside_the_margin", {2150, 2000, 2500, 2000, 500}, false, false, true},
    {"just_past_the_margin", {2201, 2000, 2201, 2000, 500}, false, true, true},
    // Below the reserve, yet the starver's clock falls first.
    {"below_reserve_still_outlasts", {500, 4000, 4000, 200, 500}, false, true, false},
    {"at_the_floor", {100, 4000, 4000, 0, 500}, false, false, false},
    {"no_pieces_while_partner_sits", {5000, 1000, 5000, 1000, 500}, true, false, true},
    // Without the other board's clocks only the sitter's reserve counts, and
    // nothing is asked of a partner whose clock is not known.
    {"unknown_other_board_above_reserve", {700, 2000, U, U, U}, false, true, false},
    {"unknown_other_board_at_reserve", {600, 2000, U, U, U}, false, false, false},
    {"partner_clock_only", {3000, 1000, 4000, U, U}, false, true, true},
    {"opponent_clock_unknown", {3000, U, 4000, 1000, 500}, false, true, false},
    // While the partner's opponent still moves, the piece may yet come: the
    // sitter's reserve alone counts, whoever has more time.
    {"starver_still_moves", {1000, 3000, 2500, 2000, 100}, false, true, false},
    {"starver_still_moves_reserve_reached", {600, 3000, 3500, 200, 299}, false, false, true},
    {"starver_just_held_back", {1000, 3000, 2500, 2000, 300}, false, false, false},
};

class SitRule : public testing::TestWithParam<SitCase> {};

TEST_P(SitRule, OnTheFourClocks) {
    const SitCase& c = GetParam();
    const SitLimits l = sit_limits(6000);
    EXPECT_EQ(engine_sit_holds(c.clocks, l, c.partner_sits), c.engine_sits);
    EXPECT_EQ(partner_sit_holds(c.clocks, l), c.partner_asked);
}

INSTANTIATE_TEST_SUITE_P(Bughouse, SitRule, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
