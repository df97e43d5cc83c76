#include "support/fake_host.h"

int32_t fake_input_waiting = 0;
int32_t fake_polls = 0;
WallClock fake_now = {0, 0};

namespace {

int32_t clock_step = 0;
int32_t clock_readings = 0;

int32_t fake_input_pending() {
    ++fake_polls;
    return fake_input_waiting;
}

WallClock fake_wall_clock() {
    if (fake_now.seconds == 0) return read_wall_clock();
    if (clock_step != 0 && ++clock_readings % clock_step == 0 && ++fake_now.millis == 1000) {
        fake_now.millis = 0;
        ++fake_now.seconds;
    }
    return fake_now;
}

long fake_processor_ms() {
    static long ms = 0;
    return ms += 1000;
}

}  // namespace

void fake_clock_start(WallClock from, int32_t step) {
    fake_now = from;
    clock_step = step;
    clock_readings = 0;
}

const SearchHost fake_host{fake_input_pending, fake_wall_clock, fake_processor_ms, write_to_stdout};
