// Time for a move under each kind of control: sudden death with and without
// increment and clock comparison, moves per control with the time bank,
// and the bughouse tables.
#include <gtest/gtest.h>

#include <ostream>

#include "board/movegen.h"
#include "board/position.h"
#include "search/timeman.h"
#include "search/request.h"
#include "support/board_setup.h"

namespace {

struct ClockCase {
    const char* name;
    Variant variant;
    int32_t xboard;
    int32_t moves_per_control, base_minutes, base_seconds, increment;
    int32_t time_left, opp_time_left, time_bank;
    int32_t move_number, root_moves, go_fast;
    int32_t expected;
    int32_t bank_after;
    int32_t increment_extra_cs = 0;  // fractions of a second, as "level" reads 0.1
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

constexpr Variant N = VARIANT_NORMAL, S = VARIANT_SUICIDE, B = VARIANT_BUGHOUSE;

// name, variant, xboard, control, minutes, seconds, increment, T, O, bank,
// half-moves, root moves, go_fast, budget, bank after[, increment centiseconds]
const ClockCase clock_cases[] = {
    {"control_even_share", N, 0, 40, 5, 0, 0, 30000, 0, 0, 0, 20, 0, 650, 0},
    {"control_spends_two_thirds_of_bank", N, 0, 40, 5, 0, 0, 30000, 0, 300, 0, 20, 0, 850, 100},
    {"control_negative_bank", N, 0, 40, 5, 0, 0, 30000, 0, -300, 0, 20, 0, 450, -100},
    {"control_with_seconds", N, 0, 30, 2, 30, 0, 15000, 0, 0, 0, 20, 0, 400, 0},
    {"control_too_short_gives_nothing", N, 0, 60, 1, 0, 0, 6000, 0, 0, 0, 20, 0, 0, 0},
    // A clock below the share: all but its last second, the bank spent as ever.
    {"control_share_beyond_the_clock", N, 0, 40, 5, 0, 0, 400, 0, 300, 0, 20, 0, 300, 100},
    {"control_clock_within_reserve", N, 1, 40, 5, 0, 0, 100, 30000, 0, 0, 20, 0, 0, 0},
    {"sudden_death_increment_spent", N, 1, 0, 2, 0, 12, 12000, 12000, 0, 0, 20, 0, 1800, 0},
    {"sudden_death_behind_on_time", N, 1, 0, 5, 0, 0, 20000, 30000, 0, 0, 20, 0, 497, 0},
    {"sudden_death_slightly_behind", N, 1, 0, 5, 0, 0, 28000, 30000, 0, 0, 20, 0, 1116, 0},
    {"sudden_death_clocks_ignored_interactive", N, 0, 0, 5, 0, 0, 20000, 30000, 0, 0, 20, 0, 995, 0},
    {"sudden_death_well_ahead", N, 1, 0, 10, 0, 0, 60000, 40000, 0, 0, 20, 0, 5990, 0},
    {"sudden_death_ahead", N, 1, 0, 10, 0, 0, 60000, 52000, 0, 0, 20, 0, 3993, 0},
    {"sudden_death_two_thirds_of_increment", N, 0, 0, 1, 0, 10, 1200, 0, 0, 0, 20, 0, 726, 0},
    {"sudden_death_no_room_for_increment", N, 0, 0, 1, 0, 10, 700, 0, 0, 0, 20, 0, 35, 0},
    {"suicide_divides_by_less", S, 1, 0, 5, 0, 0, 20000, 30000, 0, 0, 20, 0, 663, 0},
    // Without increment the share comes from above a last second on the clock.
    {"sudden_death_low_clock_keeps_reserve", N, 0, 0, 1, 0, 0, 150, 0, 0, 0, 20, 0, 2, 0},
    {"sudden_death_clock_within_reserve", N, 0, 0, 1, 0, 0, 90, 0, 0, 0, 20, 0, 0, 0},
    {"suicide_clock_within_reserve", S, 1, 0, 0, 10, 0, 60, 900, 0, 0, 20, 0, 0, 0},
    {"bughouse_opening_moves", B, 0, 0, 5, 0, 0, 6000, 0, 0, 4, 20, 0, 15, 0},
    {"bughouse_after_ten_half_moves", B, 0, 0, 5, 0, 0, 6000, 0, 0, 10, 20, 0, 25, 0},
    {"bughouse_go_fast_halves", B, 0, 0, 5, 0, 0, 6000, 0, 0, 10, 20, 1, 12, 0},
    {"bughouse_late_by_move_count", B, 0, 0, 5, 0, 0, 6000, 0, 0, 45, 37, 0, 70, 0},
    {"bughouse_low_clock_overrides", B, 0, 0, 5, 0, 0, 250, 0, 0, 45, 37, 0, 20, 0},
    {"bughouse_clock_under_20s", B, 0, 0, 5, 0, 0, 1500, 0, 0, 4, 20, 0, 50, 0},
    {"bughouse_increment_share", B, 0, 0, 2, 0, 2, 450, 0, 0, 10, 20, 0, 80, 0},
    {"bughouse_whole_increment", B, 0, 0, 2, 0, 2, 1000, 0, 0, 10, 20, 0, 200, 0},
    {"bughouse_increment_clock_nearly_gone", B, 0, 0, 2, 0, 2, 199, 0, 0, 10, 20, 0, 5, 0},
    {"bughouse_banks_under_control", B, 0, 40, 5, 0, 0, 6000, 0, 300, 10, 20, 0, 25, 100},
    {"bughouse_increment_beyond_the_range", B, 0, 0, 5, 0, INT32_MAX, 6000, 0, 0, 10, 20, 0, INT32_MAX, 0},
    // A fractional increment counts as one: no clock comparison, and it is spent.
    {"suicide_tenth_of_a_second_increment", S, 1, 0, 0, 10, 0, 1000, 1000, 0, 0, 20, 0, 110, 0, 10},
    {"sudden_death_half_second_increment", N, 1, 0, 1, 0, 0, 6000, 6000, 0, 0, 20, 0, 350, 0, 50},
    {"sudden_death_increment_and_a_quarter", N, 0, 0, 1, 0, 1, 6000, 0, 0, 0, 20, 0, 425, 0, 25},
    {"bughouse_half_second_increment_share", B, 0, 0, 2, 0, 0, 450, 0, 0, 10, 20, 0, 20, 0, 50},
    {"bughouse_whole_half_second_increment", B, 0, 0, 2, 0, 0, 1000, 0, 0, 10, 20, 0, 50, 0, 50},
};

class AllocateTime : public ::testing::TestWithParam<ClockCase> {
protected:
    void TearDown() override {
        search_request = SearchRequest{};
        search_outcome.time_bank = 0;
        variant = VARIANT_BUGHOUSE;
        pos.move_number = 0;
    }
};

TEST_P(AllocateTime, BudgetAndBank) {
    const ClockCase& c = GetParam();
    variant = c.variant;
    search_request.xboard_mode = c.xboard;
    search_request.clock = ClockSettings{c.time_left,    c.opp_time_left, c.moves_per_control,  c.base_minutes,
                                         c.base_seconds, c.increment,     c.increment_extra_cs, 0};
    search_outcome.time_bank = c.time_bank;
    pos.move_number = c.move_number;
    search_request.go_fast = c.go_fast;
    EXPECT_EQ(allocate_time(pos, c.root_moves), c.expected);
    EXPECT_EQ(search_outcome.time_bank, c.bank_after);
}

INSTANTIATE_TEST_SUITE_P(Controls, AllocateTime, ::testing::ValuesIn(clock_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ElapsedCs, WholeSecondsPlusTruncatedMilliseconds) {
    const WallClock now = read_wall_clock();
    search_start = {now.seconds - 3, now.millis};
    const int32_t e = elapsed_cs();
    EXPECT_GE(e, 300);
    EXPECT_LE(e, 301);
}

}  // namespace
