#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "support/board_setup.h"

namespace {

struct PhaseCase {
    const char* fen;
    const char* moves;  // played at the game level before classifying
    GamePhase want;
};

class GamePhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(GamePhaseTest, ClassifiesByPiecesCastlingAndKings) {
    const PhaseCase& c = GetParam();
    setup_board(VARIANT_NORMAL, c.fen);
    char moves[256];
    std::snprintf(moves, sizeof moves, "%s", c.moves);
    for (char* m = std::strtok(moves, " "); m; m = std::strtok(nullptr, " ")) play_game_move(m);
    classify_game_phase(pos);
    EXPECT_EQ(game_phase, c.want) << c.fen << " " << c.moves;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, GamePhaseTest,
    ::testing::Values(
        PhaseCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", PHASE_OPENING},
        // Both sides castled: the kings left home and castling was played.
        PhaseCase{"r3k2r/pppqbppp/2np1n2/4p3/4P3/2NP1N2/PPPQBPPP/R3K2R w KQkq - 0 1", "e1g1 e8g8", PHASE_MIDDLEGAME},
        // Only one side castled, the other king at home: still the opening.
        PhaseCase{"r3k2r/pppqbppp/2np1n2/4p3/4P3/2NP1N2/PPPQBPPP/R3K2R w KQkq - 0 1", "e1g1", PHASE_OPENING},
        // Seven pieces, kings included, is the least for the middlegame.
        PhaseCase{"r3k3/pppp4/8/8/8/8/PPPP4/R1B1K1NQ w - - 0 1", "", PHASE_MIDDLEGAME},
        PhaseCase{"r3k3/pppp4/8/8/8/8/PPPP4/R1B1K2Q w - - 0 1", "", PHASE_ENDGAME}));

TEST(GamePhase, CountsPiecesPastTheHolesOfCapturesInTheSearch) {
    // Eight pieces besides pawns, seven after a2xb3; the capture, made as
    // inside a search (no list rebuild), leaves a hole before pieces on
    // later slots, which must still count.
    setup_board(VARIANT_NORMAL, "r3kb2/pppp4/8/8/8/1n6/PPPP4/R1B1K2Q w - - 0 1");
    static Move list[MOVE_LIST_SIZE];
    generate_moves(pos, list, GEN_ALL);
    int i = 0;
    while (list[i].from != square_at(1, 2) || list[i].target != square_at(2, 3)) ++i;
    pos.ply = 0;
    make_move(pos, list, i);
    classify_game_phase(pos);
    const int32_t in_search = game_phase;
    unmake_move(pos, list, i);
    EXPECT_EQ(in_search, PHASE_MIDDLEGAME);
}

TEST(EvaluateDispatch, SecondEvaluationIsACacheHitWithTheSameScore) {
    for (Variant v : {VARIANT_NORMAL, VARIANT_SUICIDE, VARIANT_CRAZYHOUSE, VARIANT_BUGHOUSE, VARIANT_LOSERS}) {
        // A fresh cache each time: entries outlive a change of variant.
        ASSERT_TRUE(ecache_allocate(4096));
        setup_board(v, "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3");
        ecache.probes = ecache.hits = 0;
        const int32_t first = evaluate(pos);
        const int32_t second = evaluate(pos);
        EXPECT_EQ(first, second) << v;
        EXPECT_EQ(ecache.probes, 2) << v;
        EXPECT_EQ(ecache.hits, 1) << v;
    }
    ecache_release();
}

}  // namespace
