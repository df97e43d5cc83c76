#include "support/fake_host.h"

int32_t fake_input_waiting = 0;
int32_t fake_polls = 0;

namespace {

int32_t fake_input_pending() {
    ++fake_polls;
    return fake_input_waiting;
}

long fake_processor_ms() {
    static long ms = 0;
    return ms += 1000;
}

}  // namespace

const SearchHost fake_host{fake_input_pending, read_wall_clock, fake_processor_ms};
