// The think routine and the root search: the forced reply, mates found and
// announced, the game over at the root, the budget chosen before the search,
// and the bughouse decision to sit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "eval/evaluate.h"
#include "eval/params.h"
#include "search/proof.h"
#include "search/proof_pool.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timeman.h"
#include "search/tt.h"
#include "support/board_setup.h"
#include "support/fake_host.h"

namespace {

constexpr int32_t TABLE_ENTRIES = 1 << 16;

class ThinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { build_tropism_maps(); }
    void SetUp() override {
        ASSERT_TRUE(tt_allocate(TABLE_ENTRIES));
        ASSERT_TRUE(ecache_allocate(TABLE_ENTRIES));
        clock.fixed_time = 50;
    }
    void TearDown() override {
        tt_release();
        ecache_release();
        fake_input_waiting = 0;
        variant = VARIANT_BUGHOUSE;
    }

    // The request with the test's clock, bank and memory budget.
    SearchRequest timed(SearchRequest r) const {
        r.clock = clock;
        r.time_bank = bank;
        r.memory_budget_mb = memory_mb;
        return r;
    }

    ClockSettings clock = DEFAULT_CLOCK_SETTINGS;
    int32_t bank = 0;
    int32_t memory_mb = DEFAULT_MEMORY_MB;

    static std::string coord(const Move& m) {
        char text[COORD_TEXT_SIZE];
        move_to_coord(m, text);
        return text;
    }
};

// Black's king has one generated move, and it is legal.
constexpr const char* ONE_REPLY = "6bk/5p1p/5N1N/8/8/8/8/K7 b - - 0 1";
constexpr const char* BACK_RANK_MATE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";

struct ForcedCase {
    const char* name;
    Variant variant;
    const char* fen;
    const char* move;
};

void PrintTo(const ForcedCase& c, std::ostream* os) { *os << c.name; }

// In losers the compulsory capture leaves one move among many generated:
// the only capture, or the only legal one (the knight on c3 is pinned).
const ForcedCase forced_cases[] = {
    {"lone_generated_move", VARIANT_NORMAL, ONE_REPLY, "h8g7"},
    {"losers_only_capture", VARIANT_LOSERS, "4k3/8/8/8/8/p7/1P6/4K2R w K - 0 1", "b2a3"},
    {"losers_only_legal_capture", VARIANT_LOSERS, "k7/8/8/b2p4/4P3/2N5/8/4K3 w - - 0 1", "e4d5"},
};

class ForcedMoveTest : public ThinkTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedMoveTest, IsPlayedAtOnceInSilence) {
    const ForcedCase& c = GetParam();
    setup_board(c.variant, c.fen);
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{.post_mode = 1}), fake_host);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(coord(o.move), c.move);
    EXPECT_EQ(main_searcher.nodes, 0);
}

INSTANTIATE_TEST_SUITE_P(Think, ForcedMoveTest, ::testing::ValuesIn(forced_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two legal captures leave losers a choice: the search runs.
TEST_F(ThinkTest, LosersWithTwoLegalCapturesSearches) {
    setup_board(VARIANT_LOSERS, "k7/8/8/3p4/4P3/2N5/8/4K3 w - - 0 1");
    testing::internal::CaptureStdout();
    think(pos, timed(SearchRequest{.post_mode = 1}), fake_host);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

std::string host_text;
void keep_text(const char* text) { host_text += text; }

// What a think prints leaves through its host: a host that keeps the text
// gets the phase and the thinking lines, and standard output nothing.
TEST_F(ThinkTest, ThinkingLinesLeaveThroughTheHost) {
    setup_board(VARIANT_NORMAL, BACK_RANK_MATE);
    SearchHost keeping = fake_host;
    keeping.write = keep_text;
    host_text.clear();
    testing::internal::CaptureStdout();
    // Past the book line: the books report on their own.
    think(pos, timed(SearchRequest{.post_mode = 1, .book_ply = 40}), keeping);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(host_text.rfind("Endgame phase.\n", 0), 0u) << host_text;
    EXPECT_NE(host_text.find("  Ra8"), std::string::npos) << host_text;
}

struct MateCase {
    const char* name;
    Variant variant;
    const char* fen;
    const char* holding;
    const char* move;  // "" for any rook drop on the eighth rank
    int32_t result;
};

void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name; }

const MateCase mate_cases[] = {
    {"back_rank", VARIANT_NORMAL, BACK_RANK_MATE, "", "a1a8", RESULT_WHITE_WINS},
    {"black_mates", VARIANT_NORMAL, "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "", "a8a1", RESULT_BLACK_WINS},
    {"rook_drop", VARIANT_CRAZYHOUSE, "6k1/5ppp/8/8/8/8/8/6K1 w - - 0 1", "holding [R] []", "", RESULT_WHITE_WINS},
};

class MateInOne : public ThinkTest, public ::testing::WithParamInterface<MateCase> {};

TEST_P(MateInOne, FoundAndRecordedAsTheResult) {
    const MateCase& c = GetParam();
    setup_board(c.variant, c.fen, c.holding);
    clock.fixed_time = 3000;  // the mate, not the clock, ends the think
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{}), fake_host);
    testing::internal::GetCapturedStdout();
    const Move m = o.move;
    if (*c.move) {
        EXPECT_EQ(coord(m), c.move);
    } else {
        EXPECT_EQ(m.from, 0);
        EXPECT_EQ(m.promoted, PC_WR);
        EXPECT_EQ(rank_of[m.target], 8);
    }
    EXPECT_EQ(o.game_result, c.result);
    EXPECT_EQ(main_searcher.root_score, MATE_SCORE - 2);
    // Mate in one is certain from iteration 2; iteration 3 confirms and stops.
    EXPECT_EQ(main_searcher.last_depth, 3);
}

INSTANTIATE_TEST_SUITE_P(Variants, MateInOne, ::testing::ValuesIn(mate_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThinkTest, LongerMateIsAnnouncedNotRecorded) {
    // Kg6 Kg8 Ra8#: the engine mates on its second move.
    setup_board(VARIANT_NORMAL, "7k/8/5K2/8/8/8/8/R7 w - - 0 1");
    clock.fixed_time = 3000;
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{.xboard_mode = 1, .post_mode = 1}), fake_host);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(main_searcher.root_score, MATE_SCORE - 4);
    EXPECT_EQ(o.game_result, RESULT_NONE);
    EXPECT_NE(out.find("tellics kibitz Mate in 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tellics whisper d5 +9999.96 "), std::string::npos) << out;
}

struct OverCase {
    const char* name;
    const char* fen;
    int32_t result;
};

void PrintTo(const OverCase& c, std::ostream* os) { *os << c.name; }

const OverCase over_cases[] = {
    {"white_mated", "6k1/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", RESULT_BLACK_WINS},
    {"black_mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", RESULT_WHITE_WINS},
    {"stalemate", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", RESULT_STALEMATE},
};

class GameOverAtRoot : public ThinkTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(GameOverAtRoot, NoMoveAndTheResult) {
    setup_board(VARIANT_NORMAL, GetParam().fen);
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{}), fake_host);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(same_move(o.move, zero_move));
    EXPECT_EQ(o.game_result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Positions, GameOverAtRoot, ::testing::ValuesIn(over_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Losers: a root side that is mated or stalemated has won.
TEST_F(ThinkTest, LosersRootWithoutAMoveIsWonByTheSideToMove) {
    const OverCase cases[] = {
        {"white_mated", "8/8/8/8/8/p4k2/P5q1/7K w - - 0 1", RESULT_WHITE_WINS},
        {"black_stalemated", "7k/5Q2/6K1/p7/P7/8/8/8 b - - 0 1", RESULT_BLACK_WINS},
    };
    for (const OverCase& c : cases) {
        setup_board(VARIANT_LOSERS, c.fen);
        begin_search(SearchRequest{}, fake_host);
        main_searcher.iteration_depth = 1;
        EXPECT_TRUE(same_move(search_root(main_searcher, -MATE_SCORE, MATE_SCORE, 1), zero_move)) << c.name;
        EXPECT_EQ(search_outcome.game_result, c.result) << c.name;
    }
}

TEST_F(ThinkTest, RepeatedRootPositionIsADraw) {
    setup_board(VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    for (const char* m : {"h1h2", "e8d8", "h2h1", "d8e8", "h1h2", "e8d8", "h2h1", "d8e8"}) play_game_move(m);
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{}), fake_host);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(same_move(o.move, zero_move));
    EXPECT_EQ(o.game_result, RESULT_REPETITION);
}

struct BudgetCase {
    const char* name;
    int32_t pondering, fixed, go_fast;
    int32_t expected;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

// Level 40 moves in 5 minutes allocates 650.
const BudgetCase budget_cases[] = {
    {"allocated", 0, 0, 0, 650},
    {"fixed_time", 0, 37, 0, 37},
    {"go_fast_caps_allocation", 0, 0, 1, 70},
    {"go_fast_leaves_fixed_time", 0, 500, 1, 500},
    {"background", 1, 37, 1, 999999},
};

class BudgetChoice : public ThinkTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(BudgetChoice, TimeForMove) {
    const BudgetCase& c = GetParam();
    setup_board(VARIANT_NORMAL, BACK_RANK_MATE);
    clock.fixed_time = c.fixed;
    testing::internal::CaptureStdout();
    think(pos, timed(SearchRequest{.pondering = c.pondering, .go_fast = c.go_fast}), fake_host);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(time_for_move, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Choices, BudgetChoice, ::testing::ValuesIn(budget_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThinkTest, BankKeepsWhatTheMoveDidNotUse) {
    setup_board(VARIANT_NORMAL, BACK_RANK_MATE);
    clock.fixed_time = 3000;
    clock.increment = 2;
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{}), fake_host);
    testing::internal::GetCapturedStdout();
    // The mate ends the think long before its 30 seconds.
    EXPECT_GT(o.time_bank, 3000 - 100 + 200);
    EXPECT_LE(o.time_bank, 3000 + 200);
}

// The bank is pinned at the ends of its range, whatever the clock settings.
TEST_F(ThinkTest, BankStaysInItsRange) {
    struct Row {
        int32_t fixed, increment, bank_before, bank_after;
    };
    const Row rows[] = {
        {3000, INT32_MAX, 0, INT32_MAX},
        {3000, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, 0, INT32_MIN, INT32_MIN},
    };
    for (const Row& r : rows) {
        setup_board(VARIANT_NORMAL, BACK_RANK_MATE);
        clock.fixed_time = r.fixed;
        clock.increment = r.increment;
        bank = r.bank_before;
        testing::internal::CaptureStdout();
        const SearchOutcome o = think(pos, timed(SearchRequest{}), fake_host);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(o.time_bank, r.bank_after) << r.fixed << " " << r.increment;
    }
}

struct SitCase {
    const char* name;
    int32_t partner_dead;
    int32_t own_sit_before;  // the sit this think may take up again
    int32_t refused;         // the clock reached its reserve in this turn
    const char* said;
    int32_t sits;
    int32_t own_sit_after;
};

void PrintTo(const SitCase& c, std::ostream* os) { *os << c.name; }

const char* const sit_tell = "tellics ptell I'll have to sit";

const SitCase sit_cases[] = {
    {"tells_partner", 0, SIT_NONE, 0, "tellics ptell I'll have to sit...(dead)\n", 1, SIT_LOST},
    // Resigned, it neither sits nor plays on (the outcome says it resigned).
    {"resigns_when_partner_lost", 1, SIT_NONE, 0, "tellics kibitz Both players dead...resigning...\ntellics resign\n",
     0, SIT_NONE},
    // Thinking again after a change of holdings: the same sit, not told twice.
    {"same_sit_again_is_not_told", 0, SIT_LOST, 0, "", 1, SIT_LOST},
    {"other_sit_is_told", 0, SIT_MATING_PIECE, 0, "tellics ptell I'll have to sit...(dead)\n", 1, SIT_LOST},
    {"reserve_reached_plays_on", 0, SIT_NONE, 1, "", 0, SIT_NONE},
};

class BughouseSit : public ThinkTest, public ::testing::WithParamInterface<SitCase> {};

TEST_P(BughouseSit, MatedWhateverIsPlayed) {
    // Every white move allows ...Ra8 mate.
    setup_board(VARIANT_BUGHOUSE, "4r3/8/8/8/8/8/2k4P/K7 w - - 0 1");
    const SitCase& c = GetParam();
    clock.fixed_time = 30;
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(
        pos,
        timed(SearchRequest{.partner_dead = c.partner_dead, .sit_refused = c.refused, .own_sit = c.own_sit_before}),
        fake_host);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(same_move(o.move, zero_move));
    EXPECT_EQ(o.partner_sit, c.sits);
    if (*c.said)
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    else
        EXPECT_EQ(out.find(sit_tell), std::string::npos) << out;
    EXPECT_EQ(o.own_sit, c.own_sit_after);
    EXPECT_EQ(o.resigned, c.partner_dead);
}

INSTANTIATE_TEST_SUITE_P(Partner, BughouseSit, ::testing::ValuesIn(sit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThinkTest, RootSearchLeavesThePositionAsItWas) {
    setup_board(VARIANT_CRAZYHOUSE, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1",
                "holding [P] [P]");
    const Position before = pos;
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{}), fake_host);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(same_move(o.move, zero_move));
    EXPECT_EQ(pos.hash, before.hash);
    EXPECT_EQ(pos.hold_hash, before.hold_hash);
    EXPECT_EQ(pos.ep_square, before.ep_square);
    EXPECT_EQ(pos.material_sum, before.material_sum);
    for (int s = 0; s < BOARD_SQUARES; ++s) ASSERT_EQ(pos.board[s], before.board[s]) << s;
}

struct WaitingCase {
    const char* name;
    int32_t pondering, analyzing;
    bool move_owed;
};

void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }

// With input waiting from the start: a think on the engine's own move still
// owes one; a background think gives way at once.
const WaitingCase waiting_cases[] = {
    {"own_move", 0, 0, true},
    {"pondering", 1, 0, false},
    {"analysing", 0, 1, false},
};

class InputWaiting : public ThinkTest, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(InputWaiting, DecidesWhetherAMoveComes) {
    const WaitingCase& c = GetParam();
    setup_board(VARIANT_NORMAL, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    fake_input_waiting = 1;
    fake_polls = 0;
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(
        pos, timed(SearchRequest{.xboard_mode = 1, .pondering = c.pondering, .analyzing = c.analyzing}), fake_host);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(!same_move(o.move, zero_move), c.move_owed);
    EXPECT_GT(fake_polls, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, InputWaiting, ::testing::ValuesIn(waiting_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A depth limit ends the deepening at its depth, well inside the clock, in
// the engine's own think and in an analysis (which would otherwise run
// until input arrives), in normal chess and in the variants.
struct DepthCase {
    const char* name;
    Variant variant;
    const char* fen;
    int32_t analyzing;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* OPEN_GAME = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

const DepthCase depth_cases[] = {
    {"normal_move", VARIANT_NORMAL, OPEN_GAME, 0},
    {"crazyhouse_move", VARIANT_CRAZYHOUSE, OPEN_GAME, 0},
    {"normal_analysis", VARIANT_NORMAL, OPEN_GAME, 1},
    // No capture, so no compulsory one: a choice to search.
    {"suicide_analysis", VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 1},
};

class DepthLimit : public ThinkTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthLimit, EndsTheDeepeningAtItsDepth) {
    const DepthCase& c = GetParam();
    setup_board(c.variant, c.fen);
    clock.fixed_time = 360000;
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(
        pos, timed(SearchRequest{.pondering = c.analyzing, .analyzing = c.analyzing, .depth_limit = 3}), fake_host);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(same_move(o.move, zero_move));
    EXPECT_EQ(main_searcher.last_depth, 3);
    EXPECT_EQ(main_searcher.iteration_depth, 4);  // the loop ended by the limit, not by a stop
}

INSTANTIATE_TEST_SUITE_P(Searches, DepthLimit, ::testing::ValuesIn(depth_cases),
                         [](const auto& info) { return std::string(info.param.name); });

void* refusing_calloc(size_t, size_t) { return nullptr; }

constexpr const char* SUICIDE_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";

// Suicide and losers moves come from the proof search; with no memory for
// its tree the alpha-beta search stands in.
TEST_F(ThinkTest, ProofVariantsMoveWithoutAProofPool) {
    for (Variant v : {VARIANT_SUICIDE, VARIANT_LOSERS}) {
        SCOPED_TRACE(v);
        setup_board(v, SUICIDE_START);
        pn_sizing.allocate = refusing_calloc;
        clock.fixed_time = 20;
        testing::internal::CaptureStdout();
        const Move m = think(pos, timed(SearchRequest{}), fake_host).move;
        const std::string out = testing::internal::GetCapturedStdout();
        pn_sizing.allocate = std::calloc;
        EXPECT_NE(out.find("Not enough memory for the proof tree.\n"), std::string::npos) << out;
        EXPECT_NE(m.target, 0);
        EXPECT_GE(main_searcher.last_depth, 1);
    }
}

// The alpha-beta search plays losers by its rule: a legal capture must be
// taken, though giving up nothing looks better to the evaluation.
TEST_F(ThinkTest, LosersSearchTakesTheCompulsoryCapture) {
    // From a match: the search played Bg2 with Rxg7 on the board.
    setup_board(VARIANT_LOSERS, "1r4k1/4npp1/3p4/2p1p2P/1nP5/6RP/3KPP2/5B2 w - - 0 22");
    pn_sizing.allocate = refusing_calloc;
    clock.fixed_time = 20;
    testing::internal::CaptureStdout();
    const Move m = think(pos, timed(SearchRequest{}), fake_host).move;
    testing::internal::GetCapturedStdout();
    pn_sizing.allocate = std::calloc;
    EXPECT_EQ(coord(m), "g3g7");
}

// Losers: the proof search looks first, for a fifth of the time. A win it
// proves is played as it stands; otherwise the alpha-beta search chooses.
TEST_F(ThinkTest, LosersProofSearchLooksFirstThenAlphaBetaChooses) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;  // empty: any move
        bool deepened;
    } rows[] = {
        // Ra6 and bxa6 must follow: the proof search proves the win.
        {"proved_win", "4k3/1p6/8/8/8/8/8/R6K w - - 0 1", "a1a6", false},
        {"open_opening", "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "", true},
    };
    for (const Row& r : rows) {
        setup_board(VARIANT_LOSERS, r.fen);
        clock.fixed_time = 50;
        testing::internal::CaptureStdout();
        const Move m = think(pos, timed(SearchRequest{}), fake_host).move;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("P: "), std::string::npos) << r.name << out;
        if (*r.move) {
            EXPECT_EQ(coord(m), r.move) << r.name;
        }
        EXPECT_NE(m.target, 0) << r.name;
        EXPECT_EQ(main_searcher.last_depth >= 2, r.deepened) << r.name << out;
    }
}

// Losers, from lost games: a move the alpha-beta search prefers at every
// other depth (Qxa4) or at all but the deepest (Ke7), and a proof tree of
// a few hundred or some thousands of nodes refutes. It is not played,
// whichever depth the time reaches.
TEST_F(ThinkTest, LosersChoiceRefutedByAProofTreeIsNotPlayed) {
    const struct {
        const char* fen;
        const char* refuted;
    } rows[] = {
        // White must take on a4; Nxa4 holds.
        {"Nn1k1bnr/1p2pppp/8/8/p7/2N5/PP1P1P1P/R1BQ1K2 w - - 0 11", "d1a4"},
        {"4kb2/5pp1/4p3/8/2P5/4P3/N2N3R/5K2 b - - 0 20", "e8e7"},
    };
    for (const auto& r : rows) {
        setup_board(VARIANT_LOSERS, r.fen);
        clock.fixed_time = 100;
        testing::internal::CaptureStdout();
        const Move m = think(pos, timed(SearchRequest{}), fake_host).move;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(m.target, 0) << r.fen;
        EXPECT_NE(coord(m), r.refuted) << out;
    }
}

// A pool that fills long before the time is up: the rest of the time goes
// into trees below the most promising moves.
TEST_F(ThinkTest, FullProofPoolLeavesTimeToRefineTheChoice) {
    setup_board(VARIANT_SUICIDE, SUICIDE_START);
    const Position before = pos;
    const int32_t saved_limit = pn_sizing.node_limit;
    pn_sizing.node_limit = PN_MIN_NODE_LIMIT;
    memory_mb = 1;  // the pool stays at the floor
    clock.fixed_time = 60;
    testing::internal::CaptureStdout();
    const SearchOutcome o = think(pos, timed(SearchRequest{}), fake_host);
    const Move m = o.move;
    const std::string out = testing::internal::GetCapturedStdout();
    pn_sizing.node_limit = saved_limit;
    EXPECT_NE(out.find("This position is UNKNOWN.\nRefined "), std::string::npos) << out;
    EXPECT_NE(m.target, 0);
    EXPECT_EQ(o.root_black, 0);
    EXPECT_EQ(pn.pool, nullptr);
    EXPECT_EQ(pos.hash, before.hash);
    EXPECT_EQ(pos.ply, 0);
    for (int s = 0; s < BOARD_SQUARES; ++s) ASSERT_EQ(pos.board[s], before.board[s]) << s;
}

// Suicide, from a lost game, before Black's winning Kf7.
const std::vector<const char*> BLACK_WINS_WITH_KF7 = {"g2g4", "f7f6", "d2d3", "f6f5", "g4f5", "h7h6", "c1h6",
                                                      "h8h6", "b1d2", "h6h2", "h1h2", "g7g6", "f5g6"};

// A thinking line, "%2d %7ld %5ld %8ld  " and the moves; false for any
// other line, and for one whose numbers are not in those columns.
struct ThinkingLine {
    int depth = 0;
    long score = 0, cs = 0, nodes = 0;
    std::vector<std::string> moves;
};

bool read_thinking_line(const std::string& s, ThinkingLine* t) {
    int used = 0;
    if (std::sscanf(s.c_str(), "%d %ld %ld %ld%n", &t->depth, &t->score, &t->cs, &t->nodes, &used) != 4) return false;
    char columns[64];
    std::snprintf(columns, sizeof columns, "%2d %7ld %5ld %8ld  ", t->depth, t->score, t->cs, t->nodes);
    if (s.rfind(columns, 0) != 0) return false;
    std::istringstream words(s.substr(used));
    t->moves.clear();
    for (std::string w; words >> w;) t->moves.push_back(w);
    return true;
}

// The output's thinking lines; the rest of it goes to *rest.
std::vector<ThinkingLine> thinking_lines(const std::string& out, std::string* rest) {
    std::vector<ThinkingLine> lines;
    std::istringstream in(out);
    rest->clear();
    for (std::string l; std::getline(in, l);) {
        ThinkingLine t;
        if (read_thinking_line(l, &t))
            lines.push_back(t);
        else
            *rest += l + "\n";
    }
    return lines;
}

// The proof search of a suicide or losers think posts thinking lines while
// its trees grow, with post only: the move it leans to and the line below
// it, each time its trees' nodes have doubled and as each tree stops; the
// last line shows the move chosen. Proved, the score is a mate after the
// line's moves. The lines change nothing else the search does or prints.
TEST_F(ThinkTest, ProofSearchPostsThinkingLinesAsItsTreesGrow) {
    struct Case {
        const char* name;
        Variant variant;
        const char* fen;
        std::vector<const char*> moves;
        int32_t node_limit;  // a small one fills: trees below the root moves follow
        int proved;          // 1 won, -1 lost, 0 neither
    };
    const Case cases[] = {
        {"suicide_open", VARIANT_SUICIDE, SUICIDE_START, {}, PN_MIN_NODE_LIMIT, 0},
        {"suicide_won", VARIANT_SUICIDE, SUICIDE_START, BLACK_WINS_WITH_KF7, 1000000, 1},
        // Every move loses; the one hardest to refute is played.
        // clang-format off
        {"suicide_lost", VARIANT_SUICIDE, SUICIDE_START,
         {"d2d4", "g8f6", "e2e4", "f6e4", "d1g4", "e4f2", "g4g7"}, 200000, -1},
        // clang-format on
        {"losers_open", VARIANT_LOSERS, SUICIDE_START, {}, PN_MIN_NODE_LIMIT, 0},
        // Ra6 and bxa6 must follow.
        {"losers_won", VARIANT_LOSERS, "4k3/1p6/8/8/8/8/8/R6K w - - 0 1", {}, 200000, 1},
    };
    const int32_t saved_limit = pn_sizing.node_limit;
    const int64_t saved_rate = pn_sizing.fill_rate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out[2];
        Move chosen = zero_move;
        for (int32_t post : {0, 1}) {
            setup_board(c.variant, c.fen);
            for (const char* m : c.moves) play_game_move(m);
            // A stopped clock and the pool at the limit: the same trees
            // whatever the machine, until they settle or fill.
            fake_clock_start({1000, 0}, 0);
            pn_sizing.fill_rate = 1;
            pn_sizing.node_limit = c.node_limit;
            SearchRequest request{};
            request.post_mode = post;
            begin_search(request, fake_host);
            search_start = fake_host.wall_clock();
            testing::internal::CaptureStdout();
            proof_choose_move(pos, 100);
            out[post] = testing::internal::GetCapturedStdout();
            fake_clock_start({0, 0}, 0);
            chosen = pn_move;
        }
        pn_sizing.fill_rate = saved_rate;
        pn_sizing.node_limit = saved_limit;

        std::string rest;
        EXPECT_TRUE(thinking_lines(out[0], &rest).empty()) << out[0];
        const std::vector<ThinkingLine> lines = thinking_lines(out[1], &rest);
        EXPECT_EQ(rest, out[0]);
        ASSERT_FALSE(lines.empty()) << out[1];
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_GE(lines[i].depth, lines[i - 1].depth) << out[1];
            EXPECT_GE(lines[i].nodes, lines[i - 1].nodes) << out[1];
        }
        const ThinkingLine& last = lines.back();
        char san[SAN_TEXT_SIZE];
        move_to_san(pos, chosen, san);
        ASSERT_FALSE(last.moves.empty()) << out[1];
        EXPECT_EQ(last.moves[0], san) << out[1];
        const long mate = MATE_SCORE - 1 - static_cast<long>(last.moves.size());
        if (c.proved != 0) {
            EXPECT_EQ(last.score, c.proved * mate) << out[1];
        } else {
            EXPECT_LT(std::labs(last.score), 900000) << out[1];
        }
        if (c.proved == 1) {
            // The line is the one the search prints as won.
            const size_t pv = out[1].find("PV: ");
            ASSERT_NE(pv, std::string::npos) << out[1];
            std::istringstream words(out[1].substr(pv + 4, out[1].find('\n', pv) - pv - 4));
            size_t count = 0;
            for (std::string w; words >> w;) ++count;
            EXPECT_EQ(count, last.moves.size()) << out[1];
        }
    }
}

// Suicide, from a lost game: Black proves a win with Kf7, and after gxf7
// the next think's tree is too small to prove it again (here input waits
// and ends it at once; in the game its pool was a quarter too small). The
// engine then chose by the chance, as if nothing had been proved, and lost
// the game; the proof found before holds, and its move is played. Its
// thinking line scores it as the mate the proof's line has left.
TEST_F(ThinkTest, ProvedWinIsPlayedOnWhenTheNextTreeCannotProveIt) {
    setup_board(VARIANT_SUICIDE, SUICIDE_START);
    for (const char* m : BLACK_WINS_WITH_KF7) play_game_move(m);
    const int32_t saved_limit = pn_sizing.node_limit;
    pn_sizing.node_limit = 1000000;
    clock.fixed_time = 3000;  // the tree settles long before
    const SearchRequest posting = timed(SearchRequest{.post_mode = 1});
    testing::internal::CaptureStdout();
    const Move win = think(pos, posting, fake_host).move;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("This position is WON.\n"), std::string::npos) << out;
    ASSERT_EQ(coord(win), "e8f7");
    std::string rest;
    const std::vector<ThinkingLine> proved = thinking_lines(out, &rest);
    ASSERT_FALSE(proved.empty()) << out;
    const long plies = static_cast<long>(proved.back().moves.size());
    ASSERT_GE(plies, 3) << out;
    EXPECT_EQ(proved.back().moves[1], "gxf7") << out;

    play_game_move("e8f7");
    play_game_move("g6f7");
    fake_input_waiting = 1;
    testing::internal::CaptureStdout();
    const Move next = think(pos, posting, fake_host).move;
    out = testing::internal::GetCapturedStdout();
    fake_input_waiting = 0;
    EXPECT_NE(out.find("This position is UNKNOWN.\nKept the earlier proof: e7e5.\n"), std::string::npos) << out;
    ASSERT_EQ(coord(next), "e7e5");
    const std::vector<ThinkingLine> kept = thinking_lines(out, &rest);
    ASSERT_FALSE(kept.empty()) << out;
    EXPECT_EQ(kept.back().moves, std::vector<std::string>{"e5"}) << out;
    EXPECT_EQ(kept.back().score, MATE_SCORE - 1 - (plies - 2)) << out;

    // The move keeps the win: White is proved lost after it.
    play_game_move("e7e5");
    pn_sizing.node_limit = 400000;
    begin_search(SearchRequest{}, fake_host);
    testing::internal::CaptureStdout();
    proof_search(pos, 3000);  // the limit the think before gave its proof search
    out = testing::internal::GetCapturedStdout();
    pn_sizing.node_limit = saved_limit;
    EXPECT_NE(out.find("This position is LOST.\n"), std::string::npos) << out;
}

// Suicide positions from lost games where every move is proved lost in a
// few thousand nodes: the first move generated falls to the quicker
// refutation, and was played; the one whose refutation takes the most
// nodes is.
struct LostCase {
    const char* name;
    std::vector<const char*> moves;
    const char* hardest;
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class LostPosition : public ThinkTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostPosition, PlaysTheMoveHardestToRefute) {
    const LostCase& c = GetParam();
    setup_board(VARIANT_SUICIDE, SUICIDE_START);
    for (const char* m : c.moves) play_game_move(m);
    clock.fixed_time = 3000;  // the tree settles long before
    testing::internal::CaptureStdout();
    const Move m = think(pos, timed(SearchRequest{}), fake_host).move;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("This position is LOST.\n"), std::string::npos) << out;
    EXPECT_EQ(coord(m), c.hardest);
}

INSTANTIATE_TEST_SUITE_P(Suicide, LostPosition,
                         ::testing::Values(
                             // f2h1 is refuted in 1,096 nodes, f8g7 in 2,280.
                             LostCase{"knight_takes_rook_or_bishop_takes_queen",
                                      {"d2d4", "g8f6", "e2e4", "f6e4", "d1g4", "e4f2", "g4g7"},
                                      "f8g7"},
                             // b1b4 in 370 nodes, b1c1 in 2,096.
                             LostCase{"rook_takes_pawn_or_bishop",
                                      {"b2b4", "a7a6", "b4b5", "a6b5", "c2c4", "b5c4", "d1b3", "c4b3", "a2b3", "a8a1",
                                       "b3b4", "a1b1", "e2e3"},
                                      "b1c1"}),
                         [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

// Suicide positions from lost games, with a move that loses there.
struct GameMoveCase {
    const char* name;
    std::vector<const char*> moves;
    const char* lost;
};

void PrintTo(const GameMoveCase& c, std::ostream* os) { *os << c.name; }

class GameMove : public ThinkTest, public ::testing::WithParamInterface<GameMoveCase> {
protected:
    // Thinks on the case's position as in a game: with a pool as large as
    // the budget allows, the first tree runs out of time and leaves no time
    // for a refinement. The clock steps with the readings, so that the trees
    // are the same in every build. Returns what the think printed.
    std::string think_in_game(Move* m) {
        setup_board(VARIANT_SUICIDE, SUICIDE_START);
        for (const char* move : GetParam().moves) play_game_move(move);
        const int64_t saved_rate = pn_sizing.fill_rate;
        pn_sizing.fill_rate = int64_t{1} << 40;
        clock.fixed_time = 30;
        fake_clock_start({1000, 0}, 4);
        testing::internal::CaptureStdout();
        *m = think(pos, timed(SearchRequest{}), fake_host).move;
        fake_clock_start({0, 0}, 0);
        pn_sizing.fill_rate = saved_rate;
        return testing::internal::GetCapturedStdout();
    }
};

// The first tree prefers a move that a small tree below it refutes. The
// check below the chosen move refutes it, and another is played.
class RefutedChoice : public GameMove {};

TEST_P(RefutedChoice, IsCheckedAndNotPlayed) {
    const GameMoveCase& c = GetParam();
    Move m;
    const std::string out = think_in_game(&m);
    EXPECT_NE(out.find(std::string("Refuted ") + c.lost + ".\n"), std::string::npos) << out;
    EXPECT_NE(m.target, 0);
    EXPECT_NE(coord(m), c.lost) << out;
}

// Rare since drawn leaves count as no win. Here h8f8 is refuted, then h8g8.
INSTANTIATE_TEST_SUITE_P(
    Suicide, RefutedChoice,
    ::testing::Values(GameMoveCase{
        "rook_to_f8",
        {"h2h4", "e7e6", "b2b4", "d8h4", "h1h4", "f8b4", "h4b4", "b7b5", "b4b5", "g8e7", "b5b8", "a8b8", "c1b2",
         "b8b2", "b1c3", "b2a2", "c3a2", "g7g6", "c2c4", "e7c6", "d2d4", "c6d4", "d1d4", "c7c5", "d4d7", "c8d7",
         "e1d2", "e8e7", "g2g3", "e7d6", "d2e3", "d6e5", "f2f4", "e5f4", "g3f4", "f7f5", "f1g2"},
        "h8f8"}),
    [](const ::testing::TestParamInfo<GameMoveCase>& info) { return std::string(info.param.name); });

// A move one reply of which repeats a position: that reply's drawn node
// keeps the tree from below the move, and counted as even it made the move
// look best where every move the tree looked at was nearly lost. Both were
// played and lost in 11 moves; the check's small tree does not refute them.
class DrawnReply : public GameMove {};

TEST_P(DrawnReply, DoesNotMakeTheMoveLookBest) {
    Move m;
    const std::string out = think_in_game(&m);
    EXPECT_NE(m.target, 0);
    EXPECT_NE(coord(m), GetParam().lost) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Suicide, DrawnReply,
    ::testing::Values(GameMoveCase{"knight_back_to_b8",
                                   {"e2e3", "g7g5", "f1a6", "b7a6", "d1h5", "f8g7", "h5h7", "g7b2", "c1b2", "h8h7",
                                    "b2f6", "e7f6", "h2h4", "h7h4", "h1h4", "g5h4", "g1h3", "b8c6", "b1a3"},
                                   "c6b8"},
                      GameMoveCase{"king_to_c3",
                                   {"d2d3", "h7h5", "g2g4", "h5g4", "b1d2", "h8h2", "h1h2", "g4g3", "f2g3", "e7e6",
                                    "b2b4", "f8b4", "c2c3", "b4c3", "d1c2", "c3d2", "c2c7", "d8c7", "e1d2", "c7c1",
                                    "d2c1", "g8e7", "a1b1", "b7b5", "b1b5", "c8b7", "b5b7", "b8a6", "b7a7", "a8a7",
                                    "c1b2", "e7g6", "h2h8", "g6h8", "e2e4", "a7a8", "b2c3", "a8d8", "c3b2", "a6c7",
                                    "b2c3", "e6e5", "g1e2", "f7f5", "e4f5", "h8g6", "f5g6", "d7d5", "c3b3", "e8e7"},
                                   "b3c3"}),
    [](const ::testing::TestParamInfo<GameMoveCase>& info) { return std::string(info.param.name); });

}  // namespace
