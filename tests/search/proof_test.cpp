#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/values.h"
#include "search/proof.h"
#include "search/proof_pool.h"
#include "board/position_check.h"
#include "support/board_setup.h"
#include "support/fake_host.h"

namespace {

// A scholar's mate: Qxf7 mates, and White has 43 generated moves.
const char* const SCHOLARS_MATE = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
// White must take on h4, and that stalemates Black.
const char* const STALEMATING_ONLY_MOVE = "8/8/8/8/Q6q/8/6RK/5k2 w - - 0 1";
// Losers: White sheds rook and pawn in a line far longer than the undo
// stack, while Black's king can only shuffle.
const char* const LOSERS_LONG_WIN = "k7/p7/P7/8/8/8/7p/K6R w - - 0 1";

class ProofSearch : public testing::Test {
protected:
    void SetUp() override {
        request = SearchRequest{};
        fake_input_waiting = 0;
        forced_win_announced = 0;
        pn_sizing.node_limit = 200000;
        request.proof_time_limit = 100000;
    }

    // Runs the search on a fresh position and returns what it printed.
    std::string prove(Variant v, const char* fen, const char* holding = "") {
        setup_board(v, fen, holding);
        return prove_position_on_board();
    }

    // The same on the position as it stands.
    std::string prove_position_on_board() {
        // The search alone, its pool at the configured floor; the prove
        // command's sizing from the time is prove_with's.
        begin_search(request, fake_host);
        testing::internal::CaptureStdout();
        proof_search(pos, request.proof_time_limit);
        outcome = search_outcome;
        return testing::internal::GetCapturedStdout();
    }

    SearchRequest request{};
    SearchOutcome outcome{};

    static std::string coord(const Move& m) {
        char text[COORD_TEXT_SIZE];
        move_to_coord(m, text);
        return text;
    }
};

TEST_F(ProofSearch, MateInOneIsProvedInOneIteration) {
    struct Case {
        int32_t xboard, post, already_announced;
        const char* output;
    };
    const Case cases[] = {
        {0, 0, 0,
         "P: 0 D: 100000000 N: 44 S: 43 Mem: 0.00M Iters: 1\n"
         "This position is WON.\n"
         "PV: h5f7 \n"},
        {1, 1, 0,
         "P: 0 D: 100000000 N: 44 S: 43 Mem: 0.00M Iters: 1\n"
         "tellics whisper proof 0, disproof 100000000, 44 nodes, 1 iters, highest depth 0\n"
         "This position is WON.\n"
         "PV: h5f7 \n"
         "tellics kibitz Forced win in 1 moves.\n"
         "\n"},
        // The kibitz goes out once per game.
        {1, 1, 1,
         "P: 0 D: 100000000 N: 44 S: 43 Mem: 0.00M Iters: 1\n"
         "tellics whisper proof 0, disproof 100000000, 44 nodes, 1 iters, highest depth 0\n"
         "This position is WON.\n"
         "PV: h5f7 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        request.xboard_mode = c.xboard;
        request.post_mode = c.post;
        forced_win_announced = c.already_announced;
        EXPECT_EQ(prove(VARIANT_NORMAL, SCHOLARS_MATE), c.output);
        EXPECT_EQ(coord(pn_move), "h5f7");
        EXPECT_EQ(forced_win_announced, c.xboard);
        EXPECT_EQ(outcome.game_result, RESULT_NONE);
    }
}

// A side with nothing left, with no move, or (in losers) with a bare king
// or mated has won at the root: the line is empty and the result announced.
TEST_F(ProofSearch, RootWonByTheVariantsRules) {
    struct Case {
        Variant variant;
        const char* fen;
        int32_t iterations;
        int32_t result;
    };
    const Case cases[] = {
        {VARIANT_SUICIDE, "8/8/8/8/8/8/8/k7 w - - 0 1", 0, RESULT_WHITE_WINS},   // no pieces
        {VARIANT_SUICIDE, "K7/8/8/8/8/8/8/8 b - - 7 40", 0, RESULT_BLACK_WINS},  // bare with quiet moves before
        {VARIANT_SUICIDE, "8/8/8/8/8/p7/P7/8 w - - 0 1", 1, RESULT_WHITE_WINS},  // no move
        {VARIANT_SUICIDE, "8/8/8/8/p7/P7/8/8 b - - 0 1", 1, RESULT_BLACK_WINS},
        {VARIANT_LOSERS, "k7/8/8/8/8/8/p7/K7 w - - 0 1", 0, RESULT_WHITE_WINS},  // bare king
        {VARIANT_LOSERS, "k7/P7/8/8/8/8/8/K7 b - - 9 40", 0, RESULT_BLACK_WINS},
        {VARIANT_LOSERS, "k7/8/8/8/8/8/5PPP/r5K1 w - - 0 1", 0, RESULT_WHITE_WINS},  // mated
        {VARIANT_LOSERS, "R5k1/5ppp/8/8/8/8/8/K7 b - - 0 1", 0, RESULT_BLACK_WINS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const std::string out = prove(c.variant, c.fen);
        const std::string announced = c.result == RESULT_WHITE_WINS ? "1-0 {White mates}" : "0-1 {Black mates}";
        EXPECT_EQ(out, "P: 0 D: 100000000 N: 1 S: 0 Mem: 0.00M Iters: " + std::to_string(c.iterations) +
                           "\nThis position is WON.\nPV: \n" + announced + "\n\n");
        EXPECT_EQ(outcome.game_result, c.result);
        EXPECT_TRUE(same_move(pn_move, zero_move));
    }
}

TEST_F(ProofSearch, LostRootPrintsNothingAndRecordsTheOpponentsWin) {
    struct Case {
        Variant variant;
        const char* fen;
        int32_t result;
    };
    const Case cases[] = {
        {VARIANT_NORMAL, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", RESULT_WHITE_WINS},  // mated
        {VARIANT_SUICIDE, "8/8/8/8/8/8/8/K7 w - - 0 1", RESULT_BLACK_WINS},     // opponent has nothing
        {VARIANT_LOSERS, "k7/8/8/8/8/8/P7/K7 w - - 0 1", RESULT_BLACK_WINS},    // opponent's bare king
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        pn_move = Move{SQ_A1, SQ_B1, PC_EMPTY, 0, 0, 0};
        EXPECT_EQ(prove(c.variant, c.fen), "");
        EXPECT_EQ(outcome.game_result, c.result);
        EXPECT_TRUE(same_move(pn_move, zero_move));
    }
}

TEST_F(ProofSearch, ForcedCaptureIntoALossIsDisproved) {
    // Suicide: axb3 is compulsory and leaves Black with nothing.
    EXPECT_EQ(prove(VARIANT_SUICIDE, "8/8/8/8/8/1p6/P7/8 w - - 0 1"),
              "P: 100000000 D: 0 N: 2 S: 1 Mem: 0.00M Iters: 1\nThis position is LOST.\n");
    EXPECT_EQ(coord(pn_move), "a2b3");
    EXPECT_EQ(outcome.game_result, RESULT_NONE);
}

TEST_F(ProofSearch, StalematingLineNeitherProvesNorDisproves) {
    // A negative limit ends the search at the first time check.
    request.proof_time_limit = -1;
    const std::string out = prove(VARIANT_NORMAL, STALEMATING_ONLY_MOVE);
    EXPECT_EQ(out.substr(0, 16), "P: 5000 D: 5000 ") << out;
    EXPECT_NE(out.find("Iters: 128\nThis position is UNKNOWN.\n"), std::string::npos) << out;
    EXPECT_EQ(coord(pn_move), "a4h4");
}

// The node stands at ply 7, six reversible plies below the root when its
// fifty count says so, and the game has played 10 plies before the root.
// The game's own positions count as the tree's path does, back to its last
// capture or pawn move.
TEST_F(ProofSearch, RepeatedPositionCountsAsDrawn) {
    struct Case {
        const char* name;
        int32_t path_ply;       // where the current key is planted in the path, or -1
        int32_t history_index;  // where it is planted in the game's history, or -1
        int32_t fifty;          // at the node
        int32_t proof, disproof;
    };
    // At ply 7 the mobility estimate is 1 + 1 and 1 + 20 for the root side.
    const Case cases[] = {
        {"path_root", 1, -1, 0, 5000, 5000},
        {"path_parent", 6, -1, 0, 5000, 5000},
        {"path_own_ply", 7, -1, 0, 2, 21},
        {"game_one_ply_before_the_root", -1, 9, 7, 5000, 5000},
        {"game_beyond_the_fifty_count", -1, 8, 7, 2, 21},
        {"game_within_the_fifty_count", -1, 8, 8, 5000, 5000},
        {"game_before_a_capture_inside_the_tree", -1, 9, 5, 2, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup_board(VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        search_outcome.root_black = 0;
        pos.ply = 7;
        pos.move_number = 10;
        pos.fifty = c.fifty;
        for (uint32_t& key : pn.path_hash) key = 0;
        for (int32_t i = 0; i <= 10; ++i) pos.hash_history[i] = 0;
        if (c.path_ply >= 0) pn.path_hash[c.path_ply] = pos.hash;
        if (c.history_index >= 0) pos.hash_history[c.history_index] = pos.hash;
        PNNode n{};
        pn_evaluate(pos, &n);
        ASSERT_EQ(n.value, PN_UNKNOWN);
        pn_set_numbers(pos, &n);
        EXPECT_EQ(n.proof, c.proof);
        EXPECT_EQ(n.disproof, c.disproof);
    }
}

// Suicide: every king move lets the rook take White's last piece, a win in
// one unless the move takes the fifty-move count past 100, where the game is
// drawn by the claim that follows it.
TEST_F(ProofSearch, WinPastTheFiftyMoveCountIsNoWin) {
    struct Case {
        int32_t fifty;  // at the root
        const char* verdict;
    };
    const Case cases[] = {
        {0, "This position is WON.\n"},
        {99, "This position is WON.\n"},
        {100, "This position is UNKNOWN.\n"},
        // Already past it after the opponent's move: the root keeps its moves.
        {101, "This position is UNKNOWN.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifty);
        setup_board(VARIANT_SUICIDE, "8/1r6/8/8/8/8/8/K7 w - - 0 1");
        pos.fifty = c.fifty;
        const std::string out = prove_position_on_board();
        EXPECT_NE(out.find(c.verdict), std::string::npos) << out;
        EXPECT_EQ(coord(pn_move).substr(0, 2), "a1") << out;
        EXPECT_EQ(pos.fifty, c.fifty);
    }
}

TEST_F(ProofSearch, DropBeyondChild255IsFound) {
    // Crazyhouse: 289 moves, of which R@a8 mate comes long after the 255th.
    const std::string out = prove(VARIANT_CRAZYHOUSE, "7k/6pp/8/8/8/8/8/K7 w - - 0 1", "[QRBN] []");
    EXPECT_EQ(out, "P: 0 D: 100000000 N: 290 S: 289 Mem: 0.01M Iters: 1\nThis position is WON.\nPV: R@a8 \n");
    EXPECT_EQ(coord(pn_move), "R@a8");
}

TEST_F(ProofSearch, DescentStopsAtTheEndOfTheUndoStack) {
    const std::string out = prove(VARIANT_LOSERS, LOSERS_LONG_WIN);
    EXPECT_EQ(pn.max_depth, MAX_PLY - 1);
    EXPECT_NE(out.find("This position is WON.\nPV: h1h2 a8b8 "), std::string::npos) << out;
    EXPECT_NE(out.find(" a6a7 b8a7 \n"), std::string::npos) << out;
}

TEST_F(ProofSearch, PositionIsUnchangedAfterwards) {
    struct Case {
        Variant variant;
        const char* fen;
        const char* holding;
        const char* played;  // moves made at the game level first, for an en-passant square
    };
    const Case cases[] = {
        {VARIANT_NORMAL, "rnbqkbnr/ppp1pppp/8/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "", "f7f5"},
        {VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "", "e2e4"},
        {VARIANT_LOSERS, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", "d2d4"},
        {VARIANT_CRAZYHOUSE, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", "[NP] [B]", ""},
        {VARIANT_LOSERS, LOSERS_LONG_WIN, "", ""},
    };
    request.proof_time_limit = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup_board(c.variant, c.fen, c.holding);
        if (*c.played) play_game_move(c.played);
        const int32_t ep = pos.ep_square;
        const Position before = pos;
        testing::internal::CaptureStdout();
        proof_search(pos, request.proof_time_limit);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(same_position(pos, before));
        EXPECT_EQ(pos.ep_square, ep);
        EXPECT_EQ(pn.pool, nullptr);
        EXPECT_EQ(pn.pool_used, 0);
        EXPECT_GT(pn.iterations, 0);
    }
}

// Losers, from a lost game: White must take the pawn on a4. Qxa4 loses to a
// line of forced captures the alpha-beta search did not see, and a tree of
// a few hundred nodes proves it; Nxa4 holds for far longer than the check.
TEST_F(ProofSearch, MoveIntoAForcedLossIsRefuted) {
    const struct {
        const char* move;
        bool refuted;
    } rows[] = {{"d1a4", true}, {"c3a4", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.move);
        setup_board(VARIANT_LOSERS, "Nn1k1bnr/1p2pppp/8/8/p7/2N5/PP1P1P1P/R1BQ1K2 w - - 0 11");
        begin_search(request, fake_host);
        search_outcome.root_black = 1;
        pn_move = zero_move;
        const Position before = pos;
        const Move m = find_move(r.move);
        testing::internal::CaptureStdout();
        EXPECT_EQ(proof_refutes_move(pos, m, 20), r.refuted);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(same_position(pos, before));
        EXPECT_EQ(search_outcome.root_black, 1);
        EXPECT_TRUE(same_move(pn_move, zero_move));
        EXPECT_EQ(pn.pool, nullptr);
    }
}

TEST_F(ProofSearch, NodeLimitBelowTheMarginIsRaised) {
    pn_sizing.node_limit = 5000;
    const std::string out = prove(VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(out.rfind("Proof node limit 5000 is too small; using 20000.\nP: ", 0), 0u) << out;
    // The raised pool is used up long before the time runs out.
    EXPECT_GT(pn.iterations, 100);
    EXPECT_NE(out.find("This position is UNKNOWN.\n"), std::string::npos);
}

TEST_F(ProofSearch, WaitingInputEndsTheSearchAtTheFirstCheck) {
    request.xboard_mode = 1;
    fake_input_waiting = 1;
    prove(VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    EXPECT_EQ(pn.iterations, 128);
    EXPECT_GT(fake_polls, 0);
}

TEST_F(ProofSearch, OutcomeCarriesTheColourOfTheRoot) {
    for (const char* fen : {"8/8/8/8/8/1p6/P7/8 w - - 0 1", "8/8/8/8/8/1p6/P7/8 b - - 0 1"}) {
        prove(VARIANT_SUICIDE, fen);
        EXPECT_EQ(outcome.root_black, pos.white_to_move ? 0 : 1) << fen;
    }
}

// The pool is the time's worth of tree at the measured rate, a quarter
// more and the margin, within the budget, never below the floor.
TEST(ProofPoolSize, FollowsTheTimeWithinTheBudgetAboveTheFloor) {
    constexpr int64_t GB = int64_t{1} << 30, MB = int64_t{1} << 20;
    struct Case {
        int32_t time_cs;
        int64_t rate, budget, floor, nodes;
    };
    const Case cases[] = {
        {10, 200000, GB, 20000, 66819},           // (2500000 + 440000) / 44, rounded up
        {1000, 200000, GB, 20000, 5691819},       // a longer time, a larger pool
        {1000, 400000, GB, 20000, 11373637},      // a faster machine, a larger pool
        {1000, 200000, 64 * MB, 20000, 1525201},  // capped by the budget
        {1000, 200000, MB, 200000, 200000},       // the configured limit stays the floor
        {0, 200000, GB, 20000, 20000},
        {-500, 200000, GB, 20000, 20000},
        {2147483647, 1000000, int64_t{1} << 50, 20000, 390451571},  // what 32-bit references reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time_cs << " cs, budget " << c.budget);
        EXPECT_EQ(pn_pool_nodes(c.time_cs, c.rate, c.budget, c.floor), c.nodes);
    }
}

// Records the sizes asked for and refuses everything above a bound.
size_t allocation_bound = 0;
size_t allocations[8];
int allocation_count = 0;
void* bounded_calloc(size_t count, size_t size) {
    if (allocation_count < 8) allocations[allocation_count++] = count * size;
    return count * size > allocation_bound ? nullptr : std::calloc(count, size);
}

// The same for growing a pool.
size_t growth_bound = 0;
int growth_count = 0;
void* bounded_realloc(void* pool, size_t size) {
    ++growth_count;
    return size > growth_bound ? nullptr : std::realloc(pool, size);
}

class ProofPool : public ProofSearch {
protected:
    void SetUp() override {
        ProofSearch::SetUp();
        allocation_count = 0;
        allocation_bound = SIZE_MAX;
        growth_count = 0;
        growth_bound = SIZE_MAX;
        pn_sizing.allocate = bounded_calloc;
        pn_sizing.reallocate = bounded_realloc;
        saved_rate_ = pn_sizing.fill_rate;
        pn_sizing.fill_rate = 200000;
        request.memory_budget_mb = 1024;
    }
    void TearDown() override {
        pn_sizing.allocate = std::calloc;
        pn_sizing.reallocate = std::realloc;
        fake_clock_start({0, 0}, 0);
        pn_sizing.fill_rate = saved_rate_;
        request.memory_budget_mb = DEFAULT_MEMORY_MB;
    }
    // The pool the prove command's search allocates for its time limit.
    size_t prove_with(int32_t seconds, const char* fen) {
        setup_board(VARIANT_NORMAL, fen);
        request.proof_time_limit = seconds * 100;
        allocation_count = 0;
        testing::internal::CaptureStdout();
        prove_position(pos, request, fake_host);
        testing::internal::GetCapturedStdout();
        return allocation_count ? allocations[0] : 0;
    }
    int64_t saved_rate_ = 0;
};

TEST_F(ProofPool, ProveSizesThePoolFromTheTypedTime) {
    const size_t quick = prove_with(1, SCHOLARS_MATE);
    const size_t slow = prove_with(30, SCHOLARS_MATE);
    EXPECT_EQ(quick, static_cast<size_t>(44 + 44 * pn_pool_nodes(100, 200000, 1024 * 1048576LL, 200000)));
    EXPECT_GT(slow, quick);
    // The memory budget caps it; the configured limit is the floor.
    request.memory_budget_mb = 1;
    EXPECT_EQ(prove_with(30, SCHOLARS_MATE), static_cast<size_t>(44 + 44 * 200000));
}

// The first pool, at the slow built-in rate, fills in a fraction of the
// typed time; it grows for the rest at the rate its tree measured, the tree
// kept. A growth the system refuses keeps the tree as it stands. The clock
// steps with its readings, so that every build does the same work.
TEST_F(ProofPool, ProveGrowsAFullPoolForTheTimeLeft) {
    struct Case {
        size_t growth_bound;
        const char* line;
    };
    const Case cases[] = {{SIZE_MAX, nullptr}, {0, "; keeping "}};
    for (const Case& c : cases) {
        growth_bound = c.growth_bound;
        growth_count = 0;
        pn_sizing.node_limit = PN_MIN_NODE_LIMIT;
        pn_sizing.fill_rate = 70400;  // a pool of 70000 nodes for the limit, full well before it
        fake_clock_start({1000, 0}, 1);
        setup_board(VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
        request.proof_time_limit = 30;
        allocation_count = 0;
        testing::internal::CaptureStdout();
        prove_position(pos, request, fake_host);
        const std::string out = testing::internal::GetCapturedStdout();
        const long long first = static_cast<long long>((allocations[0] - 44) / 44);
        long long nodes = 0;
        const size_t at = out.find("P: ");
        ASSERT_NE(at, std::string::npos) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + at, "P: %*d D: %*d N: %lld", &nodes), 1) << out;
        EXPECT_GE(growth_count, 1) << out;
        if (c.line) {
            EXPECT_LE(nodes, first) << out;
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        } else {
            EXPECT_GT(nodes, first) << out;
            EXPECT_EQ(out.find("Not enough memory"), std::string::npos) << out;
        }
        EXPECT_NE(pn_move.target, 0);
        EXPECT_EQ(pn.pool, nullptr);
    }
}

TEST_F(ProofPool, RefusedPoolIsHalvedUntilGranted) {
    pn_sizing.node_limit = 100000;
    allocation_bound = 44 + 44 * 30000;
    const std::string out = prove(VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    EXPECT_EQ(out.rfind("Not enough memory for 100000 proof nodes; trying 50000.\n"
                        "Not enough memory for 50000 proof nodes; trying 25000.\n"
                        "P: ",
                        0),
              0u)
        << out;
    EXPECT_NE(pn_move.target, 0);
    EXPECT_EQ(pn.pool, nullptr);
}

TEST_F(ProofPool, NoPoolAtAllGivesNoMoveAndSaysSo) {
    allocation_bound = 0;
    const std::string out = prove(VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    EXPECT_NE(out.find("Not enough memory for 25000 proof nodes; trying 20000.\n"
                       "Not enough memory for the proof tree.\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(same_move(pn_move, zero_move));
}

}  // namespace
