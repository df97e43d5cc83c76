#include "search/timeman.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "board/movegen.h"
#include "board/position.h"
#include "board/rules.h"
#include "search/request.h"

namespace {

// Sudden death without increment: every think costs a few milliseconds
// beyond its budget (at least two iterations, the interface's own pipe), so
// a share of the whole clock would shrink it to that overhead and a long
// game would lose on time. The share is taken from what lies above a last
// second, which pays for the moves played once the clock is down to it.
// Under moves per period the share never reaches into that second either.
constexpr int32_t CLOCK_RESERVE = 100;

// What the clock holds above its last second.
const ClockSettings& settings() { return search_request.clock; }

double clock_above_reserve() { return std::max(0.0, static_cast<double>(settings().time_left) - CLOCK_RESERVE); }

}  // namespace

int32_t time_for_move = 0;

WallClock search_start = {0, 0};

WallClock read_wall_clock() {
    timeval now;
    gettimeofday(&now, nullptr);
    return {static_cast<long>(now.tv_sec), static_cast<int32_t>(now.tv_usec / 1000)};
}

long processor_ms() { return static_cast<long>(std::clock() / (CLOCKS_PER_SEC / 1000)); }

int32_t cs_between(const WallClock& from, const WallClock& to) {
    return static_cast<int32_t>((to.seconds - from.seconds) * 100 + (to.millis - from.millis) / 10);
}

int32_t elapsed_cs() { return cs_between(search_start, search_host.wall_clock()); }

namespace {

// Two thirds written as a product first, so that amounts divisible by three
// come out exact (300 banked gives 200, not 199.99...).
inline double two_thirds_of(double x) { return x * 2.0 / 3.0; }

// Sudden death: a share of the clock, larger when behind on time, smaller
// when ahead; most of the increment is spent while the clock allows.
double sudden_death_budget() {
    const double t = settings().time_left, o = settings().opp_time_left, inc = increment_cs(settings());
    double divisor = 20;
    const double base_cs = (settings().base_minutes * 60.0 + settings().base_seconds) * 100.0;
    if (((settings().base_minutes < 6 && increment_cs(settings()) == 0) || t < 0.8 * base_cs) &&
        search_request.xboard_mode) {
        const double d = o - t;
        if (d > 0.2 * o)
            divisor = 40;
        else if (d > 0.1 * o)
            divisor = 30;
        else if (d > 0.05 * o)
            divisor = 25;
    }
    // Suicide most often falls behind the opponent's clock, and then thinks
    // on a fifteenth to a thirtieth of its own; a tenth or a seventh there
    // scored no better in matches, nor did a larger share for the first moves,
    // nor two, three or four times the share for every move, nor two or three
    // times the share from the tenth move on, nor four times it for the first
    // six moves with three times it from the tenth on, though most games end
    // with three quarters of the clock unspent.
    if (rules().larger_time_share) {
        divisor -= 10;
    } else if (search_request.xboard_mode) {
        const double d = t - o;
        if (d > 0.2 * t)
            divisor -= 10;
        else if (d > 0.1 * t)
            divisor -= 5;
    }
    // Without increment the share leaves the reserve alone.
    const double share_of = inc != 0 ? t : clock_above_reserve();
    double budget = share_of / divisor;
    if (increment_cs(settings()) != 0) {
        const float rest = static_cast<float>(t - budget);
        if (rest - inc > 500)
            budget += inc;
        else if (rest - two_thirds_of(inc) > 100)
            budget += two_thirds_of(inc);
    }
    return budget;
}

// A fixed number of moves per period: an even share, plus two thirds of
// what earlier moves saved; the rest stays banked.
double control_budget() {
    double budget =
        (settings().base_seconds * 100.0 + settings().base_minutes * 6000.0) / settings().moves_per_control - 100;
    if (search_outcome.time_bank != 0) {
        const double spent = two_thirds_of(search_outcome.time_bank);
        budget += spent;
        search_outcome.time_bank = static_cast<int32_t>(search_outcome.time_bank - spent);
    }
    // The share and the bank count on the clock the period began with; the
    // clock the interface reports can hold less (a game resumed late in the
    // period, lag), and a share past it loses on time. The last second on
    // it stays, as in sudden death.
    return std::min(budget, clock_above_reserve());
}

// Bughouse moves are timed by the partnership, not the clock share: fixed
// small budgets that shrink with the clock.
double bughouse_budget(const Position& pos, int32_t root_moves) {
    const int32_t t = settings().time_left;
    if (increment_cs(settings()) != 0) {
        const double inc_seconds = increment_cs(settings()) / 100.0;
        if (t >= 1000) return increment_cs(settings());
        if (t < 200) return 5;
        return (t / 100) * 10.0 * inc_seconds;  // 200-299 gives 20 x, ... 900-999 gives 90 x
    }
    const int32_t n = pos.move_number;
    double budget;
    if (n < 9)
        budget = 15;
    else if (n < 17)
        budget = 25;
    else if (n < 25)
        budget = 30;
    else if (n < 33)
        budget = 40;
    else if (n < 40)
        budget = 60;
    else
        budget = (root_moves / 10) * 10 + 40;
    if (t < 200)
        budget = 10;
    else if (t < 300)
        budget = 20;
    else if (t < 500)
        budget = 30;
    else if (t < 1000)
        budget = 40;
    else if (t < 2000)
        budget = 50;
    if (search_request.go_fast) budget /= 2;
    return budget;
}

}  // namespace

int32_t allocate_time(const Position& pos, int32_t root_moves) {
    double budget = settings().moves_per_control == 0 ? sudden_death_budget() : control_budget();
    if (rules().partner_board) budget = bughouse_budget(pos, root_moves);
    if (std::isnan(budget)) return 0;
    if (budget >= 2147483647.0) return INT32_MAX;
    if (budget <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(budget);
}

void bank_time(int64_t centiseconds) {
    const int64_t sum = static_cast<int64_t>(search_outcome.time_bank) + centiseconds;
    search_outcome.time_bank = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}
