// Node counts of the legal move tree against counts from an independent
// multi-variant engine, holdings and every variant included.
#include <gtest/gtest.h>

#include <cstring>

#include "diag/perft.h"
#include "support/board_setup.h"

namespace {

struct PerftCase {
    const char* name;
    BoardCase board;
    int depth;
    int64_t cumulative;  // every position at depths 1..depth
};

const PerftCase perft_cases[] = {
    {"start", {VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""}, 5, 5072212},
    {"kiwipete",
     {VARIANT_NORMAL, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""},
     4,
     4185552},
    {"endgame_ep", {VARIANT_NORMAL, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", ""}, 5, 720879},
    {"promotions", {VARIANT_NORMAL, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", ""}, 4, 432070},
    {"check_castle", {VARIANT_NORMAL, "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", ""}, 4, 2167396},
    {"zh_start", {VARIANT_CRAZYHOUSE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""}, 5, 5095435},
    {"zh_hands",
     {VARIANT_CRAZYHOUSE, "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3", "holding [N] [q]"},
     3,
     299145},
    {"zh_promote", {VARIANT_CRAZYHOUSE, "r3k2r/1P3ppp/8/8/8/8/5PPP/R3K2R w KQkq - 0 1", "holding [] [n]"}, 3, 228298},
    {"suicide_start", {VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""}, 5, 2894458},
    {"suicide_castle", {VARIANT_SUICIDE, "1n2k1n1/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""}, 4, 62157},
    {"suicide_ep_king", {VARIANT_SUICIDE, "8/1P4k1/8/3pP3/8/8/8/8 w - d6 0 1", ""}, 4, 339},
    {"losers_open",
     {VARIANT_LOSERS, "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3", ""},
     4,
     1309278},
    {"bug_hands",
     {VARIANT_BUGHOUSE, "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3", "holding [N] [q]"},
     3,
     293219},
};

class PerftTest : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesReferenceCountsAndRestoresPosition) {
    const PerftCase& c = GetParam();
    setup_board(c.board);
    const Position before = pos;
    perft_count = 0;
    perft(pos, c.depth);
    EXPECT_EQ(perft_count, c.cumulative);
    EXPECT_EQ(0, std::memcmp(&before.board, &pos.board, sizeof pos.board));
    EXPECT_EQ(before.hash, pos.hash);
    EXPECT_EQ(before.hold_hash, pos.hold_hash);
    EXPECT_EQ(before.ply, pos.ply);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, PerftTest, ::testing::ValuesIn(perft_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Perft, ShallowDepthsCountEveryLevel) {
    setup_board(VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (auto [depth, expected] : {std::pair{0, 0}, {1, 20}, {2, 420}, {-3, 0}}) {
        perft_count = 0;
        perft(pos, depth);
        EXPECT_EQ(perft_count, expected) << "depth " << depth;
    }
}

}  // namespace
