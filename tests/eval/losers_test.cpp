// Losers evaluation: moves against the opponent's, captures that must be
// played counted against their side, pieces beside the kings; and the end
// by bare king.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "eval/evaluate.h"
#include "eval/losers.h"
#include "support/board_setup.h"

namespace {

constexpr int32_t CACHE_ENTRIES = 4096;

struct LosersCase {
    const char* name;
    const char* fen;
    int32_t side_score;  // for the side to move
};

void PrintTo(const LosersCase& c, std::ostream* os) { *os << c.name; }

// A move is worth 10 and a piece beside the king 40; a side that must
// capture counts each capture it has as -1 move.
const LosersCase losers_cases[] = {
    {"initial_position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
    // Both must capture once (exd5, dxe4); White has a pawn more.
    {"both_must_capture", "4k3/8/8/3p4/4P3/8/P7/4K3 w - -", 40},
    {"both_must_capture_black_to_move", "4k3/8/8/3p4/4P3/8/P7/4K3 b - -", -40},
    // White must play Rxd5 (-1); Black has d4 and five king moves.
    {"only_white_must_capture", "4k3/8/8/3p4/8/8/8/3RK3 w - -", 10 * (-1 - 6)},
    // Each side has a pawn push and five king moves: the en-passant capture
    // is left out for the side to move too, the score belongs to the placement.
    {"en_passant_not_counted", "4k3/8/8/8/3pP3/8/8/4K3 b - e3", 0},
};

class LosersTerms : public ::testing::TestWithParam<LosersCase> {
protected:
    void SetUp() override { ASSERT_TRUE(ecache_allocate(CACHE_ENTRIES)); }
    void TearDown() override { ecache_release(); }
};

TEST_P(LosersTerms, ScoresAsHandChecked) {
    setup_board(VARIANT_LOSERS, GetParam().fen);
    const Position before = pos;
    EXPECT_EQ(evaluate(pos), GetParam().side_score);
    EXPECT_EQ(pos.white_to_move, before.white_to_move);
    EXPECT_EQ(pos.ep_square, before.ep_square);
}

INSTANTIATE_TEST_SUITE_P(Cases, LosersTerms, ::testing::ValuesIn(losers_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LosersEnd, BareKingWinsForItsSide) {
    struct Row {
        const char* fen;
        int32_t expected;
    } rows[] = {
        {"4k3/p7/8/8/8/8/8/4K3 w - -", 1},   // White has only its king: won
        {"4k3/p7/8/8/8/8/8/4K3 b - -", -1},  // the same, seen by Black
        {"4k3/p7/8/8/8/8/P7/4K3 w - -", 0},
    };
    for (const Row& r : rows) {
        setup_board(VARIANT_LOSERS, r.fen);
        EXPECT_EQ(losers_bare_king(pos), r.expected) << r.fen;
    }
}

}  // namespace
