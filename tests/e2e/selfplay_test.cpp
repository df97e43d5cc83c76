// Whole games of the engine against itself over pipes, in every variant, at
// a fast sudden-death control kept the way an interface keeps it: the clock
// readings go to each side before the opponent's move. A game passes when
// it ends (or reaches the ply limit) with no refused move, no crash and no
// flag fall.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/engine_process.h"
#include "support/temp_dir.h"

namespace {

struct GameCase {
    const char* variant;
    int centiseconds;  // sudden death, a side
    int max_plies;
    // Interfaces send no "variant" line for normal chess.
    bool names_variant = true;
};

std::string case_name(const GameCase& g) { return std::string(g.variant) + (g.names_variant ? "" : "_unnamed"); }

void PrintTo(const GameCase& g, std::ostream* os) { *os << case_name(g); }

// Bughouse spends fixed amounts per move from its tables, down to 10
// centiseconds at the end, without looking at how many moves remain; it gets
// a longer clock and a ply limit within what its tables can keep. A normal
// game without a variant line must be played by the normal clock share, not
// by those tables: its ply limit stops it while that share still leaves half
// a second on the clock.
const GameCase GAMES[] = {
    {"normal", 1000, 300},  {"crazyhouse", 1000, 300}, {"bughouse", 3000, 160},
    {"suicide", 1000, 300}, {"losers", 1000, 300},     {"normal", 1000, 120, false},
};

// The sanitizer build thinks several times slower and shares the machine
// with the other tests: twice the clock keeps the control as fast for it.
#ifdef __SANITIZE_ADDRESS__
constexpr int CLOCK_SCALE = 2;
#else
constexpr int CLOCK_SCALE = 1;
#endif

long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// A bughouse engine that is lost sits and waits for its partner's pieces:
// without a partner board that ends the game here.
bool is_result_line(const std::string& line) {
    return line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0 || line.rfind("1/2-1/2 {", 0) == 0 ||
           line == "tellics resign" || line.rfind("tellics ptell I'll have to sit", 0) == 0;
}

struct Side {
    EngineProcess engine;
    TempDir dir;
    long clock_cs = 0;
};

void prepare(Side* side, const GameCase& game) {
    const std::string variant = game.variant;
    side->clock_cs = game.centiseconds * CLOCK_SCALE;
    ASSERT_TRUE(start_engine(&side->engine, VADUR_BINARY, side->dir.path()));
    for (const char* line : {"xboard", "protover 2", "new", "easy"}) send_line(&side->engine, line);
    if (game.names_variant) send_line(&side->engine, "variant " + variant);
    const int seconds = side->clock_cs / 100;
    send_line(&side->engine, "level 0 " + std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60) + " 0");
}

class SelfPlay : public ::testing::TestWithParam<GameCase> {};

TEST_P(SelfPlay, GameEndsWithoutRefusalCrashOrFlag) {
    Side sides[2];
    for (Side& s : sides) prepare(&s, GetParam());
    std::string transcript;
    send_line(&sides[0].engine, "go");  // the first engine takes White
    int turn = 0;
    bool over = false;
    for (int ply = 0; ply < GetParam().max_plies && !over; ++ply) {
        Side& mover = sides[turn];
        Side& other = sides[1 - turn];
        const long started = now_ms();
        std::string line, move;
        while (move.empty() && !over) {
            ASSERT_TRUE(read_engine_line(&mover.engine, &line, static_cast<int>(mover.clock_cs * 10 + 3000)))
                << "no move from side " << turn << " at ply " << ply << "\n"
                << transcript;
            transcript += (turn ? "B< " : "W< ") + line + "\n";
            ASSERT_EQ(line.find("Illegal move"), std::string::npos) << transcript;
            if (line.rfind("move ", 0) == 0) move = line.substr(5);
            if (is_result_line(line)) over = true;
        }
        mover.clock_cs -= (now_ms() - started) / 10;
        ASSERT_GT(mover.clock_cs, 0) << "side " << turn << " lost on time at ply " << ply << "\n" << transcript;
        if (over) break;
        // A result the mover announces comes right after its move line.
        while (read_engine_line(&mover.engine, &line, 20)) {
            transcript += (turn ? "B< " : "W< ") + line + "\n";
            if (is_result_line(line)) over = true;
        }
        if (over) break;
        send_line(&other.engine, "time " + std::to_string(other.clock_cs));
        send_line(&other.engine, "otim " + std::to_string(mover.clock_cs));
        send_line(&other.engine, move);
        transcript += (turn ? "W> " : "B> ") + move + "\n";
        turn = 1 - turn;
    }
    if (std::getenv("VADUR_SHOW_GAMES")) std::printf("%s", transcript.c_str());
    for (Side& s : sides) {
        send_line(&s.engine, "quit");
        const int status = stop_engine(&s.engine, 5000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, SelfPlay, ::testing::ValuesIn(GAMES),
                         [](const auto& info) { return case_name(info.param); });

}  // namespace
