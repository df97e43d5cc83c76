// Bughouse sits over pipes, with the clock running: without the other
// board's clocks a sit ends at the engine's clock reserve (a tenth of the
// starting time, 2 seconds for a 20-second game) whoever asked for it, and an arriving piece that saves the
// engine ends its own sit at once; a piece that does not leaves it sitting
// without a second announcement.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>

#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/temp_dir.h"

namespace {

// Every white move allows ...Ra8 mate; a queen dropped in time saves White.
const char* const lost_white = "4r3/8/8/8/8/8/2k4P/K7 w - - 0 1";
const char* const quiet_white = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
const char* const sit_tell = "tellics ptell I'll have to sit...(dead)";

long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

struct SitEndCase {
    const char* name;
    const char* fen;
    const char* before_go;  // partner lines before "go", or ""
    int clock_cs;           // the engine's clock at "go"
    const char* after_sit;  // a line sent once the engine sits, or ""
    long earliest_ms;       // the move comes no sooner ...
    long latest_ms;         // ... and no later (-1: no move at all)
    int sit_tells;          // "I'll have to sit" lines seen meanwhile
};

void PrintTo(const SitEndCase& c, std::ostream* os) { *os << c.name; }

// With 5 seconds left and a 2-second reserve the sit ends after about 3.
const SitEndCase cases[] = {
    {"partner_request_ends_at_reserve", quiet_white, "ptell sit", 500, "", 2000, 4700, 0},
    {"lost_sit_ends_at_reserve", lost_white, "", 500, "", 2000, 4700, 1},
    {"saving_piece_ends_sit", lost_white, "", 6000, "holding [Q] []", 0, 3000, 1},
    {"useless_piece_sits_on_quietly", lost_white, "", 6000, "holding [] [n]", 0, -1, 1},
    // With the other board's clocks told, the partner's opponent is the one
    // to outlast (by 1 s here) once he too has held back for 2 s (the
    // partner's clock counts as running for 1.5 s after its reading): with
    // more time he wins the sit war, and the engine moves then; with less,
    // the sit goes on past the reserve, down to the last second.
    {"starver_with_more_time_ends_the_sit", lost_white, "ptell time 3000\nptell otim 7000", 6000, "", 1500, 3500, 1},
    {"outlasting_sit_goes_past_reserve", lost_white, "ptell time 3000\nptell otim 100", 500, "", 3500, 4700, 1},
};

class SitEnds : public testing::TestWithParam<SitEndCase> {};

TEST_P(SitEnds, AtReserveOrWhenAPieceSaves) {
    const SitEndCase& c = GetParam();
    TempDir dir;
    EngineProcess e;
    ASSERT_TRUE(start_engine(&e, VADUR_BINARY, dir.path()));
    for (const char* line : {"xboard", "protover 2", "new", "variant bughouse", "easy", "level 0 0:20 0", "force"})
        send_line(&e, line);
    send_line(&e, std::string("setboard ") + c.fen);
    if (*c.before_go) send_line(&e, c.before_go);
    send_line(&e, "time " + std::to_string(c.clock_cs));
    send_line(&e, "otim 2000");
    const long start = now_ms();
    send_line(&e, "go");

    std::string line, transcript;
    int tells = 0;
    long moved_at = -1;
    bool sent = !*c.after_sit;
    const long give_up = start + (c.latest_ms < 0 ? 4000 : c.latest_ms + 1000);
    while (moved_at < 0 && now_ms() < give_up) {
        if (!read_engine_line(&e, &line, 100)) continue;
        transcript += line + "\n";
        if (line.rfind("tellics ptell I'll have to sit", 0) == 0) {
            ++tells;
            EXPECT_EQ(line, sit_tell);
            if (!sent) {
                send_line(&e, c.after_sit);
                sent = true;
            }
        }
        if (line.rfind("move ", 0) == 0) moved_at = now_ms() - start;
    }
    if (c.latest_ms < 0) {
        EXPECT_EQ(moved_at, -1) << transcript;
    } else {
        ASSERT_GE(moved_at, 0) << transcript;
        EXPECT_GE(moved_at, c.earliest_ms) << transcript;
        EXPECT_LE(moved_at, c.latest_ms) << transcript;
    }
    EXPECT_EQ(tells, c.sit_tells) << transcript;
    send_line(&e, "quit");
    const int status = stop_engine(&e, 5000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

INSTANTIATE_TEST_SUITE_P(Bughouse, SitEnds, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
