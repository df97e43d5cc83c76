// Normal-chess evaluation: hand-checked scores of small positions for the
// terms that are easy to get wrong, the cache protocol, and colour symmetry.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "eval/evaluate.h"
#include "eval/normal.h"
#include "support/board_setup.h"

namespace {

constexpr int32_t CACHE_SLOTS = 4099;

int32_t square_named(const char* text) { return square_at(text[0] - 'a' + 1, text[1] - '0'); }

class NormalEval : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ecache_allocate(CACHE_SLOTS)); }
    void TearDown() override {
        ecache_release();
        game_phase = PHASE_OPENING;
    }

    // A fresh zeroed cache for every evaluation, so no case sees another's score.
    static int32_t side_score(GamePhase phase) {
        ecache_allocate(CACHE_SLOTS);
        game_phase = phase;
        return evaluate(pos);
    }
    static int32_t white_score(GamePhase phase) {
        const int32_t s = side_score(phase);
        return pos.white_to_move ? s : -s;
    }
};

struct ScoreCase {
    const char* name;
    GamePhase phase;
    const char* fen;
    const char* moved;  // squares whose pieces have moved, blank-separated
    int32_t white_view;
};

// Kings on e1/e8 with no castling rights cancel in every phase; the comments
// give the terms that remain, White's first.
const ScoreCase score_cases[] = {
    {"start_position", PHASE_OPENING, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 0},
    // a2 alone: backward but free of the -3 on its second rank; isolated -2,
    // open file -3 -5; passed 2*0+5 = 95.
    {"opening_backward_free_on_rank2", PHASE_OPENING, "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "", 95},
    {"opening_backward_free_on_rank7_black", PHASE_OPENING, "4k3/p7/8/8/8/8/8/4K3 b - - 0 1", "", -95},
    // b3: 100+2, backward -3 isolated -2 open -3 -5, passed 2*2+5.
    {"opening_backward_above_rank2", PHASE_OPENING, "4k3/8/8/8/8/1P6/8/4K3 w - - 0 1", "", 98},
    // a2 alone in the middlegame: -5 -3 -4 -8, passed +10.
    {"middlegame_no_rank2_exception", PHASE_MIDDLEGAME, "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "", 90},
    // c2 100 -2-3-5 -2 +5 = 93; c3 103 -3-2-3-5 -2 +11 = 99.
    {"opening_doubled_isolated", PHASE_OPENING, "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", "", 192},
    // a2: 100 -8-5-3-5 + 20 (passed, isolated).
    {"endgame_lone_pawn", PHASE_ENDGAME, "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "", 99},
    // h7 is on its seventh rank: never backward, so never isolated, and it
    // takes the not-isolated bonus: 105 + 3*5+20 + 18.
    {"endgame_rank7_not_isolated", PHASE_ENDGAME, "4k3/7P/8/8/8/8/8/4K3 w - - 0 1", "", 158},
    {"endgame_rank2_not_isolated_black", PHASE_ENDGAME, "4k3/8/8/8/8/8/7p/4K3 w - - 0 1", "", -158},
    // h6 for contrast: 104 -21 + 3*4+20.
    {"endgame_rank6_isolated", PHASE_ENDGAME, "4k3/8/7P/8/8/8/8/4K3 w - - 0 1", "", 115},
    // c4 not backward (d3 behind it): 106 + 38 + 18; d3 backward, not
    // isolated: 110 -8 -3 + 50 + 18.
    {"endgame_backward_not_isolated", PHASE_ENDGAME, "4k3/8/8/8/2P5/3P4/8/4K3 w - - 0 1", "", 329},
    // e5 and d5 are both passed past a level neighbour: 114 -21 +62 against
    // 112 -21 +56.
    {"endgame_level_neighbour_passed", PHASE_ENDGAME, "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "", 8},
    // a5 and a3 block each other although a3 is behind: 103 -13 against 104 -13.
    {"endgame_enemy_behind_stops_passer", PHASE_ENDGAME, "4k3/8/8/P7/8/p7/8/4K3 w - - 0 1", "", -1},
    // a2 and b2 support each other, b7 above a2 stops it and b2 is blocked:
    // 100 + 100 against b7 100 -8 -5.
    {"endgame_neighbour_above_stops_passer", PHASE_ENDGAME, "4k3/1p6/8/8/8/8/PP6/4K3 w - - 0 1", "", 113},
    // Storm: kings on g1 and b8 are five files apart. a2, b2 each 115;
    // storm (2+2+7) - 21 = -10; open lines -14 + 4.
    {"opening_storm_far_kings", PHASE_OPENING, "1k6/8/8/8/8/8/PP6/6K1 w - - 0 1", "", 210},
    {"opening_no_storm_two_files", PHASE_OPENING, "2k5/8/8/8/8/8/PP6/4K3 w - - 0 1", "", 230},
    // Middlegame: pawns 125 each, storm 3 * -10, open lines -20 + 6.
    {"middlegame_storm_far_kings", PHASE_MIDDLEGAME, "1k6/8/8/8/8/8/PP6/6K1 w - - 0 1", "", 206},
    // Queen off d1 while minor pieces may still be at home.
    {"queen_home", PHASE_OPENING, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "", 900},
    {"queen_out_early", PHASE_OPENING, "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "", 896},
    {"queen_out_one_minor_home", PHASE_OPENING, "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "b1 c1 f1", 896},
    {"queen_out_minors_all_moved", PHASE_OPENING, "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "b1 c1 f1 g1", 900},
    {"queen_out_early_black", PHASE_OPENING, "4k3/3q4/8/8/8/8/8/4K3 b - - 0 1", "b1 c1 f1 g1", -896},
    {"queen_out_black_minors_moved", PHASE_OPENING, "4k3/3q4/8/8/8/8/8/4K3 b - - 0 1", "b8 c8 f8 g8", -900},
    // Imbalance: a lone knight 315 +120; rook 508 against knight and bishop
    // 315 + 335, -120; queen against rook 900 - 508 + 120.
    {"imbalance_minor_up", PHASE_MIDDLEGAME, "4k3/8/8/8/8/2N5/8/4K3 w - - 0 1", "", 435},
    {"imbalance_two_minors_for_rook", PHASE_MIDDLEGAME, "4k3/8/2n5/5b2/8/8/8/R3K3 w - - 0 1", "", -262},
    {"imbalance_queen_for_rook", PHASE_MIDDLEGAME, "4k2r/8/8/8/8/8/8/3QK3 w - - 0 1", "", 512},
    // In the endgame the imbalance needs a pawn: 315 + 99 + 120.
    {"endgame_imbalance_with_pawn", PHASE_ENDGAME, "4k3/8/8/8/8/2N5/P7/4K3 w - - 0 1", "", 534},
    // Rook on the seventh in the endgame: 500 + 12 + 5 + 3.
    {"endgame_rook_seventh", PHASE_ENDGAME, "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", "", 520},
};

class NormalScores : public NormalEval, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(NormalScores, WhiteViewScoreMatchesHandCount) {
    const ScoreCase& c = GetParam();
    setup_board(VARIANT_NORMAL, c.fen);
    std::istringstream moved(c.moved);
    for (std::string sq; moved >> sq;) pos.moved[square_named(sq.c_str())] = 1;
    EXPECT_EQ(white_score(c.phase), c.white_view);
}

INSTANTIATE_TEST_SUITE_P(Terms, NormalScores, ::testing::ValuesIn(score_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pawnless endings: white king d4 (30) and black king a8 (-5) make every
// draw score exactly 35.
struct DrawCase {
    const char* name;
    const char* fen;
    int32_t white_view;
};

const DrawCase draw_cases[] = {
    {"bare_kings", "k7/8/8/8/3K4/8/8/8 w - - 0 1", 35},
    {"two_knights", "k7/8/8/8/3K4/8/8/1NN5 w - - 0 1", 35},
    {"two_knights_each", "k7/1nn5/8/8/3K4/8/8/1NN5 w - - 0 1", 35},
    {"three_knights", "k7/8/8/8/3K4/2NNN3/8/8 w - - 0 1", 980},
    {"bishop_each", "k7/8/8/8/3K4/3B4/8/5b2 b - - 0 1", 35},
    {"two_bishops", "k7/8/8/8/3K4/3BB3/8/8 w - - 0 1", 705},
    {"two_bishops_black", "k7/8/8/8/3K4/8/8/2bb4 w - - 0 1", 35 - 2 * 320},
    {"knight_against_bishop", "k7/8/8/8/3K4/2N5/8/5b2 w - - 0 1", 35},
    {"bishop_and_knight", "k7/8/8/8/3K4/3BN3/8/8 w - - 0 1", 685},
    {"rook_and_minor_against_rook", "k6r/8/8/8/3K4/2N5/8/R7 w - - 0 1", 35},
    {"rook_and_two_minors_against_rook", "k6r/8/8/8/3K4/2NB4/8/R7 w - - 0 1", 35 + 315 + 335 + 0},
    {"rook_against_bishop", "k7/8/8/8/3K4/8/8/R4b2 w - - 0 1", 35},
    {"bishop_against_rook", "k6r/8/8/8/3K4/3B4/8/8 b - - 0 1", 35},
    {"rook_against_two_minors", "k7/2nb4/8/8/3K4/8/8/R7 w - - 0 1", 35},
    {"rook_against_bare_king", "k7/8/8/8/3K4/8/8/7R w - - 0 1", 543},
    {"bare_king_against_rook", "k6r/8/8/8/3K4/8/8/8 w - - 0 1", 35 - 508},
    {"rook_and_knight_against_bishop", "k7/8/8/8/3K4/2N5/8/R4b2 w - - 0 1", 35 + 508 + 315 - 320},
    {"queen_and_knight", "k7/8/8/8/3K4/4N3/8/4Q3 w - - 0 1", 1250},
};

class PawnlessDraws : public NormalEval, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(PawnlessDraws, OnlyTheKingsCountInADraw) {
    const DrawCase& c = GetParam();
    setup_board(VARIANT_NORMAL, c.fen);
    EXPECT_EQ(white_score(PHASE_ENDGAME), c.white_view);
}

INSTANTIATE_TEST_SUITE_P(Endings, PawnlessDraws, ::testing::ValuesIn(draw_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NormalEval, CacheIsProbedFirstAndStoresWhiteView) {
    setup_board(VARIANT_NORMAL, "4k3/8/8/8/8/8/P7/4K3 b - - 0 1");
    game_phase = PHASE_ENDGAME;
    ecache.probes = ecache.hits = 0;
    EXPECT_EQ(evaluate(pos), -99);
    const ECacheEntry& slot = ecache.entries[pos.hash % CACHE_SLOTS];
    EXPECT_EQ(slot.key, pos.hash);
    EXPECT_EQ(slot.score, 99);

    // Whatever the slot holds under this key is the answer, in every phase.
    ecache.entries[pos.hash % CACHE_SLOTS].score = 1234;
    game_phase = PHASE_OPENING;
    EXPECT_EQ(evaluate(pos), -1234);
    pos.white_to_move = 1;
    EXPECT_EQ(evaluate(pos), 1234);
    EXPECT_EQ(ecache.probes, 3);
    EXPECT_EQ(ecache.hits, 2);
}

// A capture inside the search leaves a hole in the piece list; the pieces in
// slots past it must still be scored.
TEST_F(NormalEval, PieceListHoleIsWalkedPast) {
    setup_board(VARIANT_NORMAL, "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
    const Move capture = find_move("e1d2");
    make_move(pos, &capture, 0);
    const int32_t with_hole = side_score(PHASE_MIDDLEGAME);
    rebuild_piece_list(pos);
    EXPECT_EQ(side_score(PHASE_MIDDLEGAME), with_hole);
}

// The same position with the board turned over and the colours swapped.
std::string mirror_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, rest;
    in >> placement >> side >> castling >> ep;
    std::getline(in, rest);

    std::vector<std::string> ranks;
    std::istringstream rows(placement);
    for (std::string row; std::getline(rows, row, '/');) ranks.insert(ranks.begin(), row);
    std::string out;
    for (const std::string& row : ranks) {
        if (!out.empty()) out += '/';
        for (char ch : row) out += std::isupper(ch) ? std::tolower(ch) : std::toupper(ch);
    }
    std::string flipped_castling;
    for (char ch : castling)
        flipped_castling += ch == '-' ? ch : (std::isupper(ch) ? std::tolower(ch) : std::toupper(ch));
    if (ep != "-") ep[1] = static_cast<char>('9' - ep[1] + '0');
    return out + (side == "w" ? " b " : " w ") + flipped_castling + " " + ep + rest;
}

std::string mirror_move(std::string move) {
    move[1] = static_cast<char>('9' - move[1] + '0');
    move[3] = static_cast<char>('9' - move[3] + '0');
    return move;
}

struct SymmetryCase {
    const char* name;
    const char* fen;
    const char* moves;  // played after the set-up, so castling and moved squares count
};

const SymmetryCase symmetry_cases[] = {
    {"italian_castled", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 d7d6 d1e2"},
    {"queen_out", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "d2d3 e7e6 d1d2 d8h4 b1c3"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1c1 e8g8"},
    {"opposite_wings", "2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/PP3PPP/R2Q1RK1 b - - 0 1", ""},
    {"pawn_storm", "1k1r4/pp3p2/8/5Ppp/4P3/8/PPP5/1K1R4 w - - 0 1", ""},
    {"doubled_and_passed", "8/1p3k2/1p6/P2P4/3p2P1/6P1/5K2/8 w - - 0 1", ""},
    {"rooks_on_files", "3r2k1/1R4pp/8/p7/8/8/5PPP/6K1 b - - 0 1", ""},
    {"minor_against_rook", "6k1/5ppp/8/8/8/2B5/5PPP/3r2K1 w - - 0 1", ""},
    {"rook_against_knight", "8/8/3k4/8/8/2n5/8/3RK3 w - - 0 1", ""},
};

class ColourSymmetry : public NormalEval, public ::testing::WithParamInterface<SymmetryCase> {
protected:
    static int32_t score_after(const std::string& fen, const std::string& moves, bool mirrored, GamePhase phase) {
        setup_board(VARIANT_NORMAL, fen.c_str());
        std::istringstream in(moves);
        for (std::string m; in >> m;) play_game_move((mirrored ? mirror_move(m) : m).c_str());
        return side_score(phase);
    }
};

TEST_P(ColourSymmetry, MirroredPositionScoresTheSameForTheSideToMove) {
    const SymmetryCase& c = GetParam();
    for (GamePhase phase : {PHASE_OPENING, PHASE_MIDDLEGAME, PHASE_ENDGAME}) {
        const int32_t original = score_after(c.fen, c.moves, false, phase);
        const int32_t mirrored = score_after(mirror_fen(c.fen), c.moves, true, phase);
        EXPECT_EQ(original, mirrored) << "phase " << phase;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, ColourSymmetry, ::testing::ValuesIn(symmetry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
