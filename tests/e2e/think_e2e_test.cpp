// The engine thinking over pipes, in live conversations: what a think
// prints and in what order, that its moves are legal and come within their
// time, and how waiting input cuts a search short (or does not).
//
// Timing bounds carry a fixed slack for process overhead and a loaded
// machine: the engine reads the clock and the input only every few thousand
// nodes, and the test itself may be scheduled late.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/temp_dir.h"

namespace {

constexpr long SLACK_MS = 1000;
// Long enough for any think these tests expect to finish.
constexpr int PATIENCE_MS = 15000;

long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Interactive output runs on after the prompts printed before each line read.
std::string without_prompts(std::string s) {
    while (starts_with(s, "Vadur: ")) s.erase(0, 7);
    return s;
}

// "%2d %7ld %5ld %8ld  " and then the moves: depth, score, time, nodes.
bool is_thinking_line(const std::string& s) {
    int depth = 0, used = 0;
    long score = 0, cs = 0, nodes = 0;
    if (std::sscanf(s.c_str(), "%d %ld %ld %ld%n", &depth, &score, &cs, &nodes, &used) != 4) return false;
    return depth >= 1 && s.compare(static_cast<size_t>(used), 2, "  ") == 0;
}

bool is_result_line(const std::string& s) {
    return starts_with(s, "1-0 {") || starts_with(s, "0-1 {") || starts_with(s, "1/2-1/2 {");
}

struct Live {
    EngineProcess proc;
    TempDir dir;
    std::vector<std::string> out;  // every line read so far
    std::string transcript;
};

void say(Live* e, const std::string& line) {
    send_line(&e->proc, line);
    e->transcript += "> " + line + "\n";
}

void launch(Live* e, std::initializer_list<std::string> lines) {
    ASSERT_TRUE(start_engine(&e->proc, VADUR_BINARY, e->dir.path()));
    for (const std::string& l : lines) say(e, l);
}

// Reads until a line satisfies `want`; its index in e->out, or -1 when none
// came within `timeout_ms`.
int wait_for(Live* e, const std::function<bool(const std::string&)>& want, long timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    std::string line;
    for (long left; (left = deadline - now_ms()) > 0;) {
        if (!read_engine_line(&e->proc, &line, static_cast<int>(left))) break;
        e->out.push_back(line);
        e->transcript += "< " + line + "\n";
        if (want(line)) return static_cast<int>(e->out.size()) - 1;
    }
    return -1;
}

int wait_for_line(Live* e, const std::string& text, long timeout_ms) {
    return wait_for(
        e, [&](const std::string& l) { return l == text; }, timeout_ms);
}

int wait_for_move(Live* e, long timeout_ms) {
    return wait_for(
        e, [](const std::string& l) { return starts_with(l, "move "); }, timeout_ms);
}

bool seen_since(const Live& e, size_t from, const std::function<bool(const std::string&)>& what) {
    for (size_t i = from; i < e.out.size(); ++i)
        if (what(e.out[i])) return true;
    return false;
}

void finish(Live* e) {
    say(e, "quit");
    const int status = stop_engine(&e->proc, 5000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << e->transcript;
}

// A second engine, in force mode, takes the move or refuses it.
bool accepted_by_fresh_engine(const std::string& variant, const std::string& move) {
    Live judge;
    launch(&judge, {"xboard", "variant " + variant, "force", move, "ping 1"});
    const bool answered = wait_for_line(&judge, "pong 1", PATIENCE_MS) >= 0;
    const bool refused = seen_since(judge, 0, [](const std::string& l) { return starts_with(l, "Illegal move"); });
    finish(&judge);
    return answered && !refused;
}

// ---------------------------------------------------------------------------
// "go" in the initial position: phase line, thinking lines, the statistics
// block and the move, each mode with its own move line.

struct GoCase {
    const char* name;
    bool xboard;
    const char* variant;  // what the judging engine is told
    std::vector<std::string> setup;
};

void PrintTo(const GoCase& c, std::ostream* os) { *os << c.name; }

const GoCase GO_CASES[] = {
    // Interactive play stays in the start-up variant; "d" keeps diagrams out.
    {"interactive", false, "bughouse", {"d", "st 1", "go"}},
    {"xboard", true, "normal", {"xboard", "variant normal", "st 1", "go"}},
};

const char* const STATISTICS[] = {
    // clang-format off
    "Nodes: ",           "NPS: ",          "ECacheProbes : ",   "TTStores : ",
    "NTries : ",         "DeltaTries : ",  "Check extensions: ", "Move ordering : ",
    "Material score: 0   Eval : ",         "Hash : ",
    // clang-format on
};

class ThinkE2EGo : public ::testing::TestWithParam<GoCase> {};

TEST_P(ThinkE2EGo, PhaseStatisticsThenALegalMove) {
    const GoCase& c = GetParam();
    Live e;
    launch(&e, {});
    for (const std::string& l : c.setup) say(&e, l);

    const int hash = wait_for(
        &e, [](const std::string& l) { return starts_with(l, "Hash : "); }, PATIENCE_MS);
    ASSERT_GE(hash, 10) << e.transcript;
    // Interactive mode sets the move off with an empty line.
    const int move_at = wait_for(
        &e, [](const std::string& l) { return !l.empty(); }, PATIENCE_MS);
    ASSERT_GE(move_at, 0) << e.transcript;
    std::string move = e.out[static_cast<size_t>(move_at)];
    if (c.xboard) {
        ASSERT_EQ(move_at, hash + 1) << e.transcript;
        ASSERT_TRUE(starts_with(move, "move ")) << e.transcript;
        move.erase(0, 5);
    } else {
        ASSERT_EQ(move_at, hash + 2) << e.transcript;
    }

    const int first_stat = hash - 9;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(starts_with(e.out[static_cast<size_t>(first_stat + i)], STATISTICS[i]))
            << "statistics line " << i << "\n"
            << e.transcript;
    EXPECT_EQ(e.out[static_cast<size_t>(first_stat - 1)], "") << e.transcript;

    // Between the phase line and the statistics only thinking lines and the
    // note of the position stored for learning.
    int phase = -1;
    for (int i = 0; i < first_stat - 1; ++i)
        if (without_prompts(e.out[static_cast<size_t>(i)]) == "Opening phase.") phase = i;
    ASSERT_GE(phase, 0) << e.transcript;
    for (int i = phase + 1; i < first_stat - 1; ++i) {
        const std::string& l = e.out[static_cast<size_t>(i)];
        EXPECT_TRUE(is_thinking_line(l) || starts_with(l, "Learning score: ")) << l;
    }

    finish(&e);
    EXPECT_TRUE(accepted_by_fresh_engine(c.variant, move)) << "move " << move << "\n" << e.transcript;
}

INSTANTIATE_TEST_SUITE_P(Modes, ThinkE2EGo, ::testing::ValuesIn(GO_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Fixed time per move, and a forced reply that needs no time at all; both
// measured from "go" to the move line.

struct BudgetCase {
    const char* name;
    std::vector<std::string> setup;
    long min_ms, max_ms;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

const BudgetCase BUDGETS[] = {
    // No new iteration after two thirds of the second, none cut before it.
    {"one_second", {"xboard", "variant normal", "st 1"}, 500, 1000 + SLACK_MS},
    {"single_reply", {"xboard", "variant normal", "st 30", "setboard k7/8/8/8/8/5n1n/5P1P/6BK w - - 0 1"}, 0, SLACK_MS},
};

class ThinkE2ETime : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(ThinkE2ETime, MoveArrivesWithinItsBudget) {
    const BudgetCase& c = GetParam();
    Live e;
    launch(&e, {});
    for (const std::string& l : c.setup) say(&e, l);
    say(&e, "ping 1");
    ASSERT_GE(wait_for_line(&e, "pong 1", PATIENCE_MS), 0) << e.transcript;
    const long sent = now_ms();
    say(&e, "go");
    ASSERT_GE(wait_for_move(&e, PATIENCE_MS), 0) << e.transcript;
    const long took = now_ms() - sent;
    EXPECT_GE(took, c.min_ms) << e.transcript;
    EXPECT_LE(took, c.max_ms) << e.transcript;
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(Budgets, ThinkE2ETime, ::testing::ValuesIn(BUDGETS),
                         [](const auto& info) { return std::string(info.param.name); });

// Two seconds a side, sudden death, the engine playing both sides: no move
// takes more than a tenth of the clock it was given (the share when well
// ahead of the opponent's clock), and no clock falls.
TEST(ThinkE2ETime, SuddenDeathClockIsKept) {
    Live e;
    launch(&e, {"xboard", "variant normal", "level 0 0:02 0"});
    long clock_ms[2] = {2000, 2000};
    for (int ply = 0; ply < 12; ++ply) {
        long& mine = clock_ms[ply % 2];
        const long theirs = clock_ms[1 - ply % 2];
        say(&e, "time " + std::to_string(mine / 10));
        say(&e, "otim " + std::to_string(theirs / 10));
        const long sent = now_ms();
        say(&e, "go");
        ASSERT_GE(wait_for_move(&e, PATIENCE_MS), 0) << e.transcript;
        const long took = now_ms() - sent;
        EXPECT_LE(took, mine / 10 + SLACK_MS) << "ply " << ply << "\n" << e.transcript;
        mine -= took;
        ASSERT_GT(mine, 0) << "flag fell at ply " << ply << "\n" << e.transcript;
    }
    EXPECT_FALSE(seen_since(e, 0, is_result_line)) << e.transcript;
    finish(&e);
}

// ---------------------------------------------------------------------------
// A line arriving during the engine's own search, under an interface and at
// the terminal alike: "?" always moves at once; any other line stops it in
// normal chess, but crazyhouse and bughouse finish the move first. Either
// way the line is answered after the move. A terminal whose piped input has
// run out leaves the think its time.

struct InputCase {
    const char* name;
    bool xboard;
    const char* variant;
    int seconds;          // "st"
    const char* line;     // nullptr: the input is closed instead
    long min_ms, max_ms;  // from "go" to the move
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

constexpr long SEND_AFTER_MS = 500;

const InputCase INPUTS[] = {
    {"move_now_normal", true, "normal", 30, "?", SEND_AFTER_MS, 5000},
    {"move_now_crazyhouse", true, "crazyhouse", 30, "?", SEND_AFTER_MS, 5000},
    {"ping_stops_normal", true, "normal", 30, "ping 5", SEND_AFTER_MS, 5000},
    // Kept to the end: at least the two thirds after which no iteration starts.
    {"ping_waits_crazyhouse", true, "crazyhouse", 3, "ping 5", 1500, 3000 + SLACK_MS},
    {"ping_waits_bughouse", true, "bughouse", 3, "ping 5", 1500, 3000 + SLACK_MS},
    {"console_move_now_bughouse", false, "bughouse", 30, "?", SEND_AFTER_MS, 5000},
    {"console_ping_stops_normal", false, "normal", 30, "ping 5", SEND_AFTER_MS, 5000},
    {"console_ping_waits_bughouse", false, "bughouse", 3, "ping 5", 1500, 3000 + SLACK_MS},
    {"console_input_ended", false, "normal", 3, nullptr, 1500, 3000 + SLACK_MS},
};

bool is_last_statistics_line(const std::string& l) { return starts_with(l, "Hash : "); }

class ThinkE2EInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(ThinkE2EInput, LineDuringTheSearch) {
    const InputCase& c = GetParam();
    Live e;
    // At the terminal "d" keeps the diagrams out.
    launch(&e, {c.xboard ? "xboard" : "d", std::string("variant ") + c.variant, "st " + std::to_string(c.seconds),
                "ping 1"});
    const auto pong = [](const char* n) {
        return [n](const std::string& l) { return without_prompts(l) == std::string("pong ") + n; };
    };
    ASSERT_GE(wait_for(&e, pong("1"), PATIENCE_MS), 0) << e.transcript;
    const long sent = now_ms();
    say(&e, "go");
    usleep(SEND_AFTER_MS * 1000);
    if (c.line) {
        say(&e, c.line);
    } else {
        close(e.proc.to_engine);
        e.transcript += "(input closed)\n";
    }
    // The statistics come right before the move in both modes.
    const int move = wait_for(&e, is_last_statistics_line, PATIENCE_MS);
    const long took = now_ms() - sent;
    ASSERT_GE(move, 0) << e.transcript;
    EXPECT_GE(took, c.min_ms) << e.transcript;
    EXPECT_LE(took, c.max_ms) << e.transcript;
    EXPECT_FALSE(seen_since(e, 0, pong("5"))) << e.transcript;
    if (!c.line) {
        // The end of input ends the program once the move is out.
        const int status = stop_engine(&e.proc, 5000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return;
    }
    if (std::string(c.line) == "ping 5") {
        EXPECT_GE(wait_for(&e, pong("5"), 3000), 0) << e.transcript;
    }
    // The rest of the "?" line is nothing typed.
    say(&e, "ping 6");
    ASSERT_GE(wait_for(&e, pong("6"), PATIENCE_MS), 0) << e.transcript;
    EXPECT_FALSE(seen_since(e, 0, [](const std::string& l) {
        return without_prompts(l).rfind("Illegal move", 0) == 0;
    })) << e.transcript;
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(Lines, ThinkE2EInput, ::testing::ValuesIn(INPUTS),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// "sd" as interfaces set their levels with it: the depth limit holds beside
// the clock ("level" or "st"), so the move comes once the depth is searched,
// and "new" removes it.

struct SdCase {
    const char* name;
    std::vector<std::string> lines;  // the last one is "go"
    int deepest;                     // the deepest thinking line allowed; 0: deeper than 2 wanted
};

void PrintTo(const SdCase& c, std::ostream* os) { *os << c.name; }

const SdCase SD_CASES[] = {
    {"level_normal", {"xboard", "new", "post", "level 40 5 0", "sd 1", "go"}, 1},
    {"st_crazyhouse", {"xboard", "new", "variant crazyhouse", "post", "st 30", "sd 3", "go"}, 3},
    {"removed_by_new", {"xboard", "sd 2", "new", "post", "st 1", "go"}, 0},
};

class ThinkE2EDepth : public ::testing::TestWithParam<SdCase> {};

TEST_P(ThinkE2EDepth, LimitHoldsBesideTheClock) {
    const SdCase& c = GetParam();
    Live e;
    launch(&e, {});
    for (const std::string& l : c.lines) say(&e, l);
    const long sent = now_ms();
    ASSERT_GE(wait_for_move(&e, PATIENCE_MS), 0) << e.transcript;
    int deepest = 0;
    for (const std::string& l : e.out)
        if (is_thinking_line(l)) deepest = std::max(deepest, std::atoi(l.c_str()));
    if (c.deepest > 0) {
        EXPECT_LE(deepest, c.deepest) << e.transcript;
        EXPECT_LE(now_ms() - sent, SLACK_MS) << e.transcript;
    } else {
        EXPECT_GT(deepest, 2) << e.transcript;
    }
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(Levels, ThinkE2EDepth, ::testing::ValuesIn(SD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Thinking on the opponent's time ends with any line, in every variant: a
// ping is answered at once, and the opponent's move gets a reply within the
// engine's own time.

class ThinkE2EPonder : public ::testing::TestWithParam<const char*> {};

TEST_P(ThinkE2EPonder, LineStopsThePonderSearch) {
    Live e;
    launch(&e, {"xboard", std::string("variant ") + GetParam(), "post", "st 1", "go"});
    const int move = wait_for_move(&e, PATIENCE_MS);
    ASSERT_GE(move, 0) << e.transcript;
    // Its thinking lines show that the ponder search is under way.
    ASSERT_GE(wait_for(&e, is_thinking_line, PATIENCE_MS), 0) << e.transcript;

    long sent = now_ms();
    say(&e, "ping 7");
    ASSERT_GE(wait_for_line(&e, "pong 7", PATIENCE_MS), 0) << e.transcript;
    EXPECT_LE(now_ms() - sent, SLACK_MS) << e.transcript;

    ASSERT_GE(wait_for(&e, is_thinking_line, PATIENCE_MS), 0) << e.transcript;
    const size_t before_reply = e.out.size();
    sent = now_ms();
    say(&e, "g8f6");
    ASSERT_GE(wait_for_move(&e, PATIENCE_MS), 0) << e.transcript;
    EXPECT_LE(now_ms() - sent, 1000 + SLACK_MS) << e.transcript;
    EXPECT_FALSE(seen_since(e, before_reply, [](const std::string& l) { return starts_with(l, "Illegal move"); }))
        << e.transcript;
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(Variants, ThinkE2EPonder, ::testing::Values("normal", "crazyhouse"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------------------
// Mates: one found with the move played ends the game, announced by the
// result line after the move (the kibitz is only for games still running);
// a longer one is kibitzed and the game goes on.

struct MateCase {
    const char* name;
    const char* fen;
    const char* move;    // nullptr: more than one move mates as fast
    const char* kibitz;  // nullptr: none
    const char* result;  // nullptr: the game goes on
};

void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name; }

const MateCase MATES[] = {
    {"in_one_white", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8", nullptr, "1-0 {White Mates}"},
    {"in_one_black", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", nullptr, "0-1 {Black Mates}"},
    {"in_two", "7k/8/5K2/8/8/8/1R6/8 w - - 0 1", nullptr, "tellics kibitz Mate in 2", nullptr},
};

class ThinkE2EMate : public ::testing::TestWithParam<MateCase> {};

TEST_P(ThinkE2EMate, FoundAndAnnounced) {
    const MateCase& c = GetParam();
    Live e;
    launch(&e, {"xboard", "variant normal", "force", "post", "st 20", std::string("setboard ") + c.fen});
    const long sent = now_ms();
    say(&e, "go");
    const int move = wait_for_move(&e, PATIENCE_MS);
    ASSERT_GE(move, 0) << e.transcript;
    // A mate inside the searched depth ends the deepening long before the time.
    EXPECT_LE(now_ms() - sent, 5000) << e.transcript;
    if (c.move) {
        EXPECT_EQ(e.out[static_cast<size_t>(move)], std::string("move ") + c.move) << e.transcript;
    }
    const auto kibitz = [](const std::string& l) { return starts_with(l, "tellics kibitz Mate in"); };
    if (c.kibitz) {
        EXPECT_TRUE(seen_since(e, 0, [&](const std::string& l) { return l == c.kibitz; })) << e.transcript;
    } else {
        EXPECT_FALSE(seen_since(e, 0, kibitz)) << e.transcript;
    }

    say(&e, "ping 3");
    ASSERT_GE(wait_for_line(&e, "pong 3", PATIENCE_MS), 0) << e.transcript;
    if (c.result) {
        ASSERT_GT(e.out.size(), static_cast<size_t>(move + 1));
        EXPECT_EQ(e.out[static_cast<size_t>(move + 1)], c.result) << e.transcript;
    } else {
        EXPECT_FALSE(seen_since(e, static_cast<size_t>(move), is_result_line)) << e.transcript;
    }
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(Positions, ThinkE2EMate, ::testing::ValuesIn(MATES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Suicide (also named giveaway) and losers choose by the proof search. With
// post its trees' thinking lines come before its summary line ("P: ..."),
// with nopost none; in losers the alpha-beta search after the summary prints
// its own either way.

struct ProofPostCase {
    const char* name;
    const char* variant;
    bool post;
};

void PrintTo(const ProofPostCase& c, std::ostream* os) { *os << c.name; }

const ProofPostCase PROOF_POSTS[] = {
    {"suicide_post", "suicide", true}, {"suicide_nopost", "suicide", false}, {"giveaway_post", "giveaway", true},
    {"losers_post", "losers", true},   {"losers_nopost", "losers", false},
};

class ThinkE2EProofPost : public ::testing::TestWithParam<ProofPostCase> {};

TEST_P(ThinkE2EProofPost, ThinkingLinesBeforeTheSummary) {
    const ProofPostCase& c = GetParam();
    Live e;
    launch(&e, {"xboard", "protover 2", "new", std::string("variant ") + c.variant, "force",
                "setboard rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR b KQkq - 0 1", c.post ? "post" : "nopost",
                "st 1", "go"});
    const int move = wait_for_move(&e, PATIENCE_MS);
    ASSERT_GE(move, 0) << e.transcript;
    int summary = -1, before = 0, after = 0;
    for (int i = 0; i < move; ++i) {
        const std::string& l = e.out[static_cast<size_t>(i)];
        if (summary < 0 && starts_with(l, "P: ")) summary = i;
        if (is_thinking_line(l)) ++(summary < 0 ? before : after);
    }
    ASSERT_GE(summary, 0) << e.transcript;
    EXPECT_EQ(before > 0, c.post) << e.transcript;
    if (std::string(c.variant) != "losers" && !c.post) {
        EXPECT_EQ(after, 0) << e.transcript;
    }
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(Variants, ThinkE2EProofPost, ::testing::ValuesIn(PROOF_POSTS),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Analysis thinks until "exit", answers "." with a status line on the way,
// never plays a move, and leaves the program running.

TEST(ThinkE2EAnalysis, RunsUntilExitAndTheProgramGoesOn) {
    Live e;
    launch(&e, {"xboard", "variant normal", "post", "analyze"});
    ASSERT_GE(wait_for(&e, is_thinking_line, PATIENCE_MS), 0) << e.transcript;
    say(&e, ".");
    ASSERT_GE(wait_for(
                  &e, [](const std::string& l) { return starts_with(l, "stat01: "); }, PATIENCE_MS),
              0)
        << e.transcript;
    say(&e, "exit");
    const long sent = now_ms();
    say(&e, "ping 9");
    ASSERT_GE(wait_for_line(&e, "pong 9", PATIENCE_MS), 0) << e.transcript;
    EXPECT_LE(now_ms() - sent, SLACK_MS) << e.transcript;

    // Nothing thinks any more.
    const size_t after = e.out.size();
    wait_for(
        &e, [](const std::string&) { return false; }, 500);
    EXPECT_FALSE(seen_since(e, after, is_thinking_line)) << e.transcript;
    EXPECT_FALSE(seen_since(e, 0, [](const std::string& l) { return starts_with(l, "move "); })) << e.transcript;
    finish(&e);
}

// At the terminal the analysis takes typed lines as an interface's: a move
// is played and analysed on from, "exit" ends the analysis, and the engine
// plays no move of its own in between.

// The rank a thinking line's first move goes to ("Nf6" 6, "exd5" 5, "O-O" 0).
int first_move_rank(const std::string& l) {
    int depth = 0, used = 0;
    long score = 0, cs = 0, nodes = 0;
    if (std::sscanf(l.c_str(), "%d %ld %ld %ld%n", &depth, &score, &cs, &nodes, &used) != 4) return -1;
    const size_t begin = l.find_first_not_of(' ', static_cast<size_t>(used));
    const size_t end = l.find(' ', begin);
    const std::string move = l.substr(begin, end - begin);
    const size_t digit = move.find_last_of("12345678");
    return digit == std::string::npos ? 0 : move[digit] - '0';
}

TEST(ThinkE2EAnalysis, AtTheTerminalTypedLinesReachIt) {
    Live e;
    launch(&e, {"d", "new", "variant normal", "force", "analyze"});
    // White to move: every first move goes to the third or the fourth rank.
    ASSERT_GE(wait_for(&e, is_thinking_line, PATIENCE_MS), 0) << e.transcript;
    EXPECT_LE(first_move_rank(e.out.back()), 4) << e.transcript;
    say(&e, "e2e4");
    const auto black_line = [](const std::string& l) { return is_thinking_line(l) && first_move_rank(l) >= 5; };
    ASSERT_GE(wait_for(&e, black_line, PATIENCE_MS), 0) << e.transcript;
    say(&e, "exit");
    say(&e, "undo");
    ASSERT_GE(wait_for(
                  &e, [](const std::string& l) { return without_prompts(l) == "Move number : 1"; }, PATIENCE_MS),
              0)
        << e.transcript;

    const size_t after = e.out.size();
    wait_for(
        &e, [](const std::string&) { return false; }, 500);
    EXPECT_FALSE(seen_since(e, after, is_thinking_line)) << e.transcript;
    EXPECT_FALSE(seen_since(e, 0, is_last_statistics_line)) << e.transcript;
    finish(&e);
}

// ---------------------------------------------------------------------------
// An interface names the variant only when it is not normal chess. The
// command streams of xboard and of gnome-chess (no "protover", no "new", no
// clock) in positions where the engine's only move is mated at once: it
// still moves, well within its clock, and its statistics count normal-chess
// values (a queen is 900 there, 800 in crazyhouse and bughouse). The
// gnome-chess game is one loaded from a position, hence its "setboard".

struct InterfaceCase {
    const char* name;
    std::vector<std::string> lines;  // the last one is "go"
    const char* move;
    const char* material;
    long clock_ms;  // what the engine's clock holds
};

void PrintTo(const InterfaceCase& c, std::ostream* os) { *os << c.name; }

const InterfaceCase INTERFACES[] = {
    {"xboard",
     {"xboard", "protover 2", "new", "random", "level 40 1 0", "post", "hard", "force",
      "setboard 8/8/8/8/8/5k2/7K/3q4 w - - 0 1", "time 6000", "otim 6000", "go"},
     "move h2h3",
     "Material score: -900 ",
     60000},
    {"gnome_chess",
     {"xboard", "random", "easy", "force", "setboard 3Q4/7k/8/4K3/8/8/8/8 w - - 0 1", "e5f6", "go"},
     "move h7h6",
     "Material score: 900 ",
     300000},
};

class ThinkE2EInterface : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(ThinkE2EInterface, NormalChessWithoutAVariantLine) {
    const InterfaceCase& c = GetParam();
    Live e;
    launch(&e, {});
    long sent = 0;
    for (const std::string& l : c.lines) {
        sent = now_ms();
        say(&e, l);
    }
    const int move = wait_for_move(&e, c.clock_ms / 10 + SLACK_MS);
    ASSERT_GE(move, 0) << e.transcript;
    EXPECT_LE(now_ms() - sent, c.clock_ms / 10 + SLACK_MS) << e.transcript;
    EXPECT_EQ(e.out[static_cast<size_t>(move)], c.move) << e.transcript;
    EXPECT_TRUE(seen_since(e, 0, [&](const std::string& l) { return starts_with(l, c.material); })) << e.transcript;
    EXPECT_FALSE(seen_since(e, 0, [](const std::string& l) {
        return starts_with(l, "tellics ptell I'll have to sit");
    })) << e.transcript;
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(Streams, ThinkE2EInterface, ::testing::ValuesIn(INTERFACES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A game the interface has ended, and force mode, leave the processor to the
// other engine: no search starts (neither thinking lines nor a phase line)
// for seconds after the last line is answered. Analysis still runs after a
// result.

struct QuietCase {
    const char* name;
    std::vector<std::string> opening;
    bool engine_moves;              // the opening ends with the engine's reply
    std::vector<std::string> then;  // the last one is "ping 4"
    bool thinks;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> PONDERING_GAME = {"xboard", "new", "hard", "post", "st 1", "e2e4"};

const QuietCase QUIET[] = {
    {"after_result", PONDERING_GAME, true, {"result 1-0 {White resigns}", "ping 4"}, false},
    {"after_result_and_force", PONDERING_GAME, true, {"result 0-1 {Black mates}", "force", "ping 4"}, false},
    {"analysis_after_result", PONDERING_GAME, true, {"result 1-0 {White resigns}", "analyze", "ping 4"}, true},
    // Told to sit by its partner, a bughouse engine waits thinking, but not
    // while the interface holds it in force mode.
    {"force_while_sitting",
     {"xboard", "new", "variant bughouse", "hard", "post", "ptell sit", "force", "e2e4", "e7e5"},
     false,
     {"ping 4"},
     false},
};

bool is_search_line(const std::string& l) {
    return is_thinking_line(l) || l == "Opening phase." || l == "Middlegame phase." || l == "Endgame phase.";
}

class ThinkE2EQuiet : public ::testing::TestWithParam<QuietCase> {};

TEST_P(ThinkE2EQuiet, NoSearchUnlessAnalysing) {
    const QuietCase& c = GetParam();
    Live e;
    launch(&e, {});
    for (const std::string& l : c.opening) say(&e, l);
    if (c.engine_moves) {
        ASSERT_GE(wait_for_move(&e, PATIENCE_MS), 0) << e.transcript;
    }
    for (const std::string& l : c.then) say(&e, l);
    ASSERT_GE(wait_for_line(&e, "pong 4", PATIENCE_MS), 0) << e.transcript;
    const size_t answered = e.out.size();
    wait_for(
        &e, [](const std::string&) { return false; }, 3000);
    EXPECT_EQ(seen_since(e, answered, is_search_line), c.thinks) << e.transcript;
    finish(&e);
}

INSTANTIATE_TEST_SUITE_P(States, ThinkE2EQuiet, ::testing::ValuesIn(QUIET),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// "cores N" under an interface: a short game on several threads, the engine
// moving for whichever side is to move; every move legal, a clean exit.

struct CoresCase {
    const char* name;
    const char* variant;
    int cores;
};

void PrintTo(const CoresCase& c, std::ostream* os) { *os << c.name; }

const CoresCase CORES[] = {
    {"normal_2", "normal", 2},
    {"crazyhouse_4", "crazyhouse", 4},
};

constexpr int CORES_PLIES = 4;

class ThinkE2ECores : public ::testing::TestWithParam<CoresCase> {};

TEST_P(ThinkE2ECores, ShortGameOnThreads) {
    const CoresCase& c = GetParam();
    Live e;
    launch(&e, {"xboard", "protover 2", "new", "variant " + std::string(c.variant), "cores " + std::to_string(c.cores),
                "st 1"});
    std::vector<std::string> moves;
    for (int ply = 0; ply < CORES_PLIES; ++ply) {
        say(&e, "go");
        const int at = wait_for_move(&e, PATIENCE_MS);
        ASSERT_GE(at, 0) << e.transcript;
        moves.push_back(e.out[static_cast<size_t>(at)].substr(5));
        say(&e, "force");
    }
    finish(&e);

    Live judge;
    launch(&judge, {"xboard", "new", "variant " + std::string(c.variant), "force"});
    for (const std::string& m : moves) say(&judge, m);
    say(&judge, "ping 1");
    ASSERT_GE(wait_for_line(&judge, "pong 1", PATIENCE_MS), 0) << judge.transcript;
    EXPECT_FALSE(seen_since(judge, 0, [](const std::string& l) { return starts_with(l, "Illegal move"); }))
        << judge.transcript << e.transcript;
    finish(&judge);
}

INSTANTIATE_TEST_SUITE_P(Threads, ThinkE2ECores, ::testing::ValuesIn(CORES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
