// Suicide evaluation: material plus centralisation, kings at half weight,
// signs for Black, list holes and the cache.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "board/makemove.h"
#include "eval/evaluate.h"
#include "eval/evaluate.h"
#include "support/board_setup.h"

namespace {

constexpr int32_t CACHE_ENTRIES = 4096;

class SuicideEval : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ecache_allocate(CACHE_ENTRIES)); }
    void TearDown() override { ecache_release(); }
};

// With an empty cache the score is computed, not recalled.
int32_t evaluate_afresh() {
    ecache_allocate(CACHE_ENTRIES);
    return evaluate(pos);
}

struct SuicideCase {
    const char* name;
    const char* fen;
    int32_t side_score;  // for the side to move
};

// Pieces: pawn 50, knight 250, bishop 200, rook 250, queen 150, king 1000.
void PrintTo(const SuicideCase& c, std::ostream* os) { *os << c.name; }

const SuicideCase suicide_cases[] = {
    {"initial_position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
    {"king_centre_d4", "8/8/8/8/3K4/8/8/8 w - -", 1000 + 15},
    {"king_centre_black_to_move", "8/8/8/8/3K4/8/8/8 b - -", -(1000 + 15)},
    {"king_corner", "K7/8/8/8/8/8/8/8 w - -", 1000 - 10},
    {"king_edge", "8/8/8/8/K7/8/8/8 w - -", 1000 - 5},
    {"black_king_e5", "8/8/8/4k3/8/8/8/8 w - -", -(1000 + 15)},
    // Knight d4 250 + 30, queen a8 -(150 - 20), pawn c7 -(50 + 3).
    {"pieces_full_weight", "q7/2p5/8/8/3N4/8/8/8 b - -", -(280 - 130 - 53)},
    // A capture is pending (c4xd5) and is scored like any position.
    {"pending_capture", "8/8/8/3p4/2B5/8/8/8 w - -", (200 + 15) - (50 + 30)},
};

class SuicideTerms : public SuicideEval, public ::testing::WithParamInterface<SuicideCase> {};

TEST_P(SuicideTerms, ScoresAsHandChecked) {
    setup_board(VARIANT_SUICIDE, GetParam().fen);
    EXPECT_EQ(evaluate_afresh(), GetParam().side_score);
}

INSTANTIATE_TEST_SUITE_P(Cases, SuicideTerms, ::testing::ValuesIn(suicide_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuicideEval, WalkReachesPiecesBeyondACaptureHole) {
    setup_board(VARIANT_SUICIDE, "7r/8/8/8/8/8/1p6/B7 w - -");
    const Move m = find_move("a1b2");
    make_move(pos, &m, 0);
    ASSERT_EQ(pos.piece_list[2], 0);  // the pawn's slot, before the rook on h8
    // Bishop b2 counts 0; the black rook on h8 in the last slot counts -(-20).
    EXPECT_EQ(evaluate_afresh(), -(pos.material_sum + 20));
}

TEST_F(SuicideEval, CachedScoreIsReturnedForTheSideToMove) {
    setup_board(VARIANT_SUICIDE, "8/8/8/8/3K4/8/8/8 w - -");
    ASSERT_EQ(evaluate_afresh(), 1015);
    const int32_t hits = ecache.hits;
    pos.white_to_move = 0;
    EXPECT_EQ(evaluate(pos), -1015);
    EXPECT_EQ(ecache.hits, hits + 1);
    // Nothing beyond the key is compared: a colliding position gets what is stored.
    ecache.entries[pos.hash % static_cast<uint32_t>(ecache.size)] = {pos.hash, 777};
    EXPECT_EQ(evaluate(pos), -777);
}

}  // namespace
