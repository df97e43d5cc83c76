#include "support/fake_host.h"

int32_t fake_input_waiting = 0;
int32_t fake_polls = 0;
WallClock fake_now = {0, 0};

namespace {

int32_t fake_input_pending() {
    ++fake_polls;
    return fake_input_waiting;
}

WallClock fake_wall_clock() { return fake_now.seconds != 0 ? fake_now : read_wall_clock(); }

long fake_processor_ms() {
    static long ms = 0;
    return ms += 1000;
}

}  // namespace

const SearchHost fake_host{fake_input_pending, fake_wall_clock, fake_processor_ms};
