#include "search/timeman.h"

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
