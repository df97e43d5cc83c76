#include "search/timeman.h"

#include <sys/time.h>

int32_t time_left = 30000;
int32_t opp_time_left = 0;
int32_t moves_per_control = 40;
int32_t base_minutes = 5;
int32_t base_seconds = 0;
int32_t increment = 0;
int32_t fixed_time = 0;
int32_t time_bank = 0;
int32_t time_for_move = 0;

void reset_clock_settings() {
    time_left = 30000;
    opp_time_left = 0;
    moves_per_control = 40;
    base_minutes = 5;
    base_seconds = 0;
    increment = 0;
    fixed_time = 0;
    time_bank = 0;
}

WallClock search_start = {0, 0};

WallClock read_wall_clock() {
    timeval now;
    gettimeofday(&now, nullptr);
    return {static_cast<long>(now.tv_sec), static_cast<int32_t>(now.tv_usec / 1000)};
}

int32_t elapsed_cs() {
    const WallClock now = read_wall_clock();
    return static_cast<int32_t>((now.seconds - search_start.seconds) * 100 + (now.millis - search_start.millis) / 10);
}

// Placeholder until the allocation rules are written.
int32_t allocate_time() { return 100; }
