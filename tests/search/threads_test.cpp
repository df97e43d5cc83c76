// Thinks on several threads: the move is legal and comes on time, the
// helpers stop with the main searcher, and the pool serves think after
// think. The ThreadSanitizer build runs these too.
#include <gtest/gtest.h>

#include <chrono>

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval/params.h"
#include "search/searcher.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"
#include "support/board_setup.h"
#include "support/fake_host.h"

namespace {

constexpr int32_t TABLE_ENTRIES = 1 << 16;
constexpr int32_t BUDGET_CS = 30;
// A sanitizer build runs many times slower, and a loaded machine may
// delay the last poll; the bound still catches helpers that never stop.
constexpr int64_t LATE_MS = 2000;

struct ThreadCase {
    const char* name;
    Variant variant;
    const char* fen;
    int32_t threads;
};

void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
constexpr const char* HOUSE = "r1b1k2r/ppp2ppp/2n5/3qp3/1b1P4/2N2N2/PPP2PPP/R1BQKB1R w KQkq - 0 7";

const ThreadCase cases[] = {
    {"normal_2", VARIANT_NORMAL, MIDDLEGAME, 2},
    {"normal_4", VARIANT_NORMAL, MIDDLEGAME, 4},
    {"crazyhouse_2", VARIANT_CRAZYHOUSE, HOUSE, 2},
};

class ThreadedThink : public ::testing::TestWithParam<ThreadCase> {
protected:
    static void SetUpTestSuite() { build_tropism_maps(); }
    // Joins the pool, as the end of a run does; the next think makes it again.
    static void TearDownTestSuite() { release_helpers(); }
    void SetUp() override {
        ASSERT_TRUE(tt_allocate(TABLE_ENTRIES));
        ASSERT_TRUE(ecache_allocate(TABLE_ENTRIES));
    }
    void TearDown() override {
        tt_release();
        ecache_release();
        variant = VARIANT_BUGHOUSE;
    }
};

bool legal_in(Position& p, const Move& m) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(p, list, GEN_ALL).count;
    for (int32_t i = 0; i < n; ++i)
        if (same_move(list[i], m)) return move_is_legal(p, list, i);
    return false;
}

TEST_P(ThreadedThink, LegalMoveOnTimeThinkAfterThink) {
    const ThreadCase& c = GetParam();
    setup_board(c.variant, c.fen);
    SearchRequest r{.use_books = 0, .threads = c.threads};
    r.clock.fixed_time = BUDGET_CS;
    for (int32_t round = 0; round < 2; ++round) {
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        const SearchOutcome o = think(pos, r, fake_host);
        testing::internal::GetCapturedStdout();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(legal_in(pos, o.move)) << "round " << round;
        EXPECT_LT(ms, BUDGET_CS * 10 + LATE_MS) << "round " << round;
        // The helpers searched beside the main searcher, and are back.
        EXPECT_GT(helper_nodes(), 0) << "round " << round;
        EXPECT_TRUE(helpers_stopped());
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadedThink, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
