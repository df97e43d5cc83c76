// Crazyhouse-family evaluation: hand-checked scores of the terms, the cache
// with changing holdings, and colour symmetry of every non-normal variant.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <ostream>
#include <string>

#include "board/makemove.h"
#include "eval/evaluate.h"
#include "eval/params.h"
#include "shell/config.h"
#include "support/board_setup.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t CACHE_ENTRIES = 4096;

class CrazyhouseEval : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ecache_allocate(CACHE_ENTRIES));
        eval_params.zh_hand_scaling = 1;
    }
    void TearDown() override {
        ecache_release();
        eval_params.zh_hand_scaling = 1;
    }
};

void put(Variant v, const char* fen, int32_t white_hand, int32_t black_hand) {
    setup_board(v, fen);
    pos.hand_material[0] = white_hand;
    pos.hand_material[1] = black_hand;
}

// With an empty cache the score is computed, not recalled.
int32_t evaluate_afresh() {
    ecache_allocate(CACHE_ENTRIES);
    return evaluate(pos);
}

int32_t white_view(int32_t score) { return pos.white_to_move ? score : -score; }

// A white rook on a7 attacks d7, e7 and f7 beside the black king, four
// squares from it; the kings stand at home without castling rights.
constexpr const char* ROOK_ON_7TH = "4k3/R7/8/8/8/8/8/4K3 w - -";

struct TermCase {
    const char* name;
    const char* fen;
    int32_t white_hand, black_hand;
    int32_t hand_scaling;
    int32_t white_score;  // from White's view, hand material included
};

// Unless stated, hands are empty (shift 2 for both) and king_danger row 0
// applies to both kings: -5 - -5 = 0. Castling penalties cancel ("-").
void PrintTo(const TermCase& c, std::ostream* os) { *os << c.name; }

const TermCase term_cases[] = {
    // King a1 -50 >> 2 = -13 (a division would give -12); black king e8 10 >> 2 = 2.
    {"corner_king_shift_rounds_down", "4k3/8/8/8/8/8/8/K7 w - -", 0, 0, 1, -15},
    {"corner_king_black_to_move", "4k3/8/8/8/8/8/8/K7 b - -", 0, 0, 1, -15},
    // Rook 250 + a7 0 + tropism d4 5 >> s; kings 10 >> 2 - 10 >> s;
    // king_danger[row][3] - king_danger[0][0]; then the hand itself.
    {"white_hand_0", ROOK_ON_7TH, 0, 0, 1, 250 + 1 + 2 - 2 + 15 + 5},
    {"white_hand_200_shift_2", ROOK_ON_7TH, 200, 0, 1, 250 + 1 + 2 - 2 + 40 + 5 + 200},
    {"white_hand_201_shift_1", ROOK_ON_7TH, 201, 0, 1, 250 + 2 + 2 - 5 + 40 + 5 + 201},
    {"white_hand_699_shift_1", ROOK_ON_7TH, 699, 0, 1, 250 + 2 + 2 - 5 + 110 + 5 + 699},
    {"white_hand_700_shift_0", ROOK_ON_7TH, 700, 0, 1, 250 + 5 + 2 - 10 + 125 + 5 + 700},
    {"white_hand_1400_row_14", ROOK_ON_7TH, 1400, 0, 1, 250 + 5 + 2 - 10 + 175 + 5 + 1400},
    {"white_hand_1600_row_clamped", ROOK_ON_7TH, 1600, 0, 1, 250 + 5 + 2 - 10 + 175 + 5 + 1600},
    // Black's hand scales White's king (10 >> sB) and picks the row against White's king.
    {"black_hand_200_shift_2", ROOK_ON_7TH, 0, -200, 1, 250 + 1 + 2 - 2 + 15 - -5 - 200},
    {"black_hand_201_shift_1", ROOK_ON_7TH, 0, -201, 1, 250 + 1 + 5 - 2 + 15 - -5 - 201},
    {"black_hand_699_row_6", ROOK_ON_7TH, 0, -699, 1, 250 + 1 + 5 - 2 + 15 - -10 - 699},
    {"black_hand_700_shift_0", ROOK_ON_7TH, 0, -700, 1, 250 + 1 + 10 - 2 + 15 - -10 - 700},
    {"black_hand_1600_row_clamped", ROOK_ON_7TH, 0, -1600, 1, 250 + 1 + 10 - 2 + 15 - -20 - 1600},
    {"hand_scaling_off", ROOK_ON_7TH, 0, 0, 0, 250 + 5 + 10 - 10 + 15 + 5},
    // Queen b3: 450 + -30 >> 2 + tropism d2 60 >> 2; it attacks a2, b2, b1:
    // three of the corner king's neighbours, the frame around a1 not examined.
    {"corner_king_three_attacked", "4k3/8/8/8/8/1q6/8/K7 w - -", 0, 0, 1, -(450 - 8 + 15) - 13 - 2 - 15 - 5},
    // Rook a2 (250 + 0 + 1) hits d2, e2, f2; knight e3 (210 + 11 + 17) hits
    // d1, f1: five neighbours of the edge king. The knight also blocks e2: -15.
    {"edge_king_five_attacked", "4k3/8/8/8/8/4n3/r7/4K3 w - -", 0, 0, 1, -251 - 238 + 2 - 2 - 15 - 80 - 5},
    // White lost the right to castle (e1 counted as moved), Black kept it.
    {"castling_right_lost", "4k3/8/8/8/8/8/8/4K3 w k -", 0, 0, 1, -30},
    // Pawn d2 100 + -20 >> 2; knight d3 210 + 25 >> 2; blocked d-pawn -15.
    {"blocked_d_pawn", "4k3/8/8/8/8/3N4/3P4/4K3 w - -", 0, 0, 1, 95 + 216 - 15},
    {"blocked_pawns_both_sides", "4k3/3p4/3n4/8/8/4N3/4P3/4K3 w - -", 0, 0, 1, 0},
    // Black's knight table has g2 = 20 (the mirror would give 45): 210 + 5.
    {"black_knight_g2_own_value", "4k3/8/8/8/8/8/6n1/K7 w - -", 0, 0, 1, -215 - 13 - 2},
};

class CrazyhouseTerms : public CrazyhouseEval, public ::testing::WithParamInterface<TermCase> {};

TEST_P(CrazyhouseTerms, ScoresAsHandChecked) {
    const TermCase& c = GetParam();
    eval_params.zh_hand_scaling = c.hand_scaling;
    put(VARIANT_CRAZYHOUSE, c.fen, c.white_hand, c.black_hand);
    EXPECT_EQ(white_view(evaluate_afresh()), c.white_score);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrazyhouseTerms, ::testing::ValuesIn(term_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrazyhouseEval, CastledKingIsNotPenalised) {
    put(VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K2R w K -", 0, 0);
    play_game_move("e1g1");
    ASSERT_TRUE(pos.moved[SQ_E1] && pos.white_castled);
    // Rook f1 250 + 0 + 0, king g1 7 >> 2 - 10 >> 2; Black may not castle: +30;
    // the rook hits f7 and f8 beside the black king: 10 - -5.
    EXPECT_EQ(white_view(evaluate_afresh()), 250 + 1 - 2 + 30 + 15);
}

TEST_F(CrazyhouseEval, WalkReachesPiecesBeyondACaptureHole) {
    put(VARIANT_CRAZYHOUSE, "4k2r/8/8/8/8/8/1p6/B3K3 w - -", 0, 0);
    const Move m = find_move("a1b2");
    make_move(pos, &m, 0);
    ASSERT_EQ(pos.piece_list[3], 0);  // the pawn's slot, before the rook on h8
    const int32_t with_hole = evaluate_afresh();
    rebuild_piece_list(pos);
    EXPECT_EQ(with_hole, evaluate_afresh());
}

TEST_F(CrazyhouseEval, CacheHitAddsTheCurrentHandToTheStoredBoardScore) {
    put(VARIANT_CRAZYHOUSE, ROOK_ON_7TH, 0, 0);
    ASSERT_EQ(evaluate_afresh(), 271);
    const int32_t probes = ecache.probes, hits = ecache.hits;
    // Same board, new holdings: the shift and king-danger part stays the one
    // stored for empty hands; only the hand material is current.
    pos.hand_material[0] = 700;
    EXPECT_EQ(evaluate(pos), 271 + 700);
    EXPECT_EQ(ecache.probes, probes + 1);
    EXPECT_EQ(ecache.hits, hits + 1);
    pos.white_to_move = 0;
    EXPECT_EQ(evaluate(pos), -(271 + 700));
}

TEST_F(CrazyhouseEval, CacheStoresTheScoreWithoutHandMaterial) {
    put(VARIANT_CRAZYHOUSE, ROOK_ON_7TH, 700, 0);
    EXPECT_EQ(evaluate_afresh(), 1077);
    const ECacheEntry& e = ecache.entries[pos.hash % static_cast<uint32_t>(ecache.size)];
    EXPECT_EQ(e.key, pos.hash);
    EXPECT_EQ(e.score, 1077 - 700);
}

TEST_F(CrazyhouseEval, CollidingKeyGetsTheStoredScorePlusHands) {
    put(VARIANT_CRAZYHOUSE, ROOK_ON_7TH, 300, -100);
    ecache.entries[pos.hash % static_cast<uint32_t>(ecache.size)] = {pos.hash, 1234};
    EXPECT_EQ(evaluate(pos), 1234 + 300 - 100);
    pos.white_to_move = 0;
    EXPECT_EQ(evaluate(pos), -(1234 + 300 - 100));
}

char swap_colour(char ch) {
    const unsigned char u = static_cast<unsigned char>(ch);
    return static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
}

// The same position seen from the other side: ranks reversed, colours, side
// to move, castling rights and the en-passant rank swapped.
std::string mirror_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep;
    std::string ranks[8];
    std::istringstream rows(placement);
    for (std::string& r : ranks) std::getline(rows, r, '/');
    std::string out;
    for (int i = 7; i >= 0; --i) {
        for (char ch : ranks[i]) out += swap_colour(ch);
        if (i) out += '/';
    }
    out += side == "w" ? " b " : " w ";
    for (char& ch : castling) ch = swap_colour(ch);
    if (ep != "-") ep[1] = static_cast<char>('9' - ep[1] + '0');
    return out + castling + " " + ep;
}

struct SymmetryCase {
    const char* name;
    Variant variant;
    const char* fen;  // placement, side, castling, en passant only
    int32_t white_hand, black_hand;
    // Score minus the mirror's score, both for the side to move; not 0 only
    // where Black's knight table departs from the mirror.
    int32_t asymmetry;
};

void PrintTo(const SymmetryCase& c, std::ostream* os) { *os << c.name; }

const SymmetryCase symmetry_cases[] = {
    {"zh_opening", VARIANT_CRAZYHOUSE, "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq -", 300, -100,
     0},
    {"zh_hands_200_201", VARIANT_CRAZYHOUSE, "r2q1rk1/ppp2ppp/2np1n2/4p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2QK2R b KQ -", 200,
     -201, 0},
    {"zh_attacked_kings", VARIANT_CRAZYHOUSE, "k7/8/1Q6/8/8/4N3/r7/4K3 w - -", 699, -700, 0},
    {"bughouse_big_hands", VARIANT_BUGHOUSE, "r1b1k2r/ppp2ppp/2n5/3qp3/1b1P4/2N2N2/PPP2PPP/R1BQKB1R w KQkq -", 1500,
     -900, 0},
    {"losers_en_passant", VARIANT_LOSERS, "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6", 100, 0, 0},
    {"suicide_opening", VARIANT_SUICIDE, "rnb1kbnr/pppp1ppp/8/4p3/4P2q/8/PPPP1PPP/RNBQKBN1 w - -", 0, 0, 0},
    {"suicide_sparse", VARIANT_SUICIDE, "1n2k3/8/8/8/8/8/8/R3K1N1 b - -", 0, 0, 0},
    // Black knight g2 gets 20 >> 2, where the mirrored white knight on g7 gets 45 >> 2.
    {"zh_black_knight_g2", VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/6n1/K7 w - -", 0, 0, (45 >> 2) - (20 >> 2)},
    // White knight h7 gets 20 >> 2; the mirrored black knight on h2 gets -10 >> 2.
    {"zh_white_knight_h7", VARIANT_CRAZYHOUSE, "4k3/7N/8/8/8/8/8/K7 w - -", 0, 0, (20 >> 2) - (-10 >> 2)},
};

class EvalSymmetry : public CrazyhouseEval, public ::testing::WithParamInterface<SymmetryCase> {};

TEST_P(EvalSymmetry, MirroredPositionScoresAlikeForTheSideToMove) {
    const SymmetryCase& c = GetParam();
    put(c.variant, c.fen, c.white_hand, c.black_hand);
    const int32_t score = evaluate_afresh();
    put(c.variant, mirror_fen(c.fen).c_str(), -c.black_hand, -c.white_hand);
    EXPECT_EQ(score - evaluate_afresh(), c.asymmetry) << mirror_fen(c.fen);
}

INSTANTIATE_TEST_SUITE_P(Cases, EvalSymmetry, ::testing::ValuesIn(symmetry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A configuration that scales the king-danger table to the ends of the 32-bit
// range: the entries are pinned, so the evaluation's sums cannot overflow.
TEST_F(CrazyhouseEval, ExtremeKingDangerTablesArePinned) {
    struct Row {
        const char* scale;
        const char* entry;
    };
    const Row rows[] = {{"1e38", "100"}, {"-inf", "100"}, {"1", "2147483648"}, {"1", "-2147483648"}};
    for (const Row& r : rows) {
        std::string rc = "1000\n1000\n1000\n" + std::string(r.scale) + "\n1\n1\n0\n0\n1\n";
        for (int t = 0; t < 5; ++t) rc += "1 1 1 1 1 1 1\n";
        for (int row = 0; row < KING_DANGER_ROWS; ++row) {
            for (int c = 0; c < KING_DANGER_COLUMNS; ++c) rc += std::string(c % 2 ? "-" : "") + r.entry + " ";
            rc += "\n";
        }
        {
            TempDir dir;
            dir.write("vadur.rc", rc);
            ScopedChdir in(dir.path());
            load_configuration();
        }
        for (const auto& row : eval_params.king_danger)
            for (int32_t v : row) ASSERT_LE(v < 0 ? -v : v, KING_DANGER_LIMIT) << r.scale << " " << r.entry;
        // Three squares by Black's king attacked, none by White's: the two
        // entries taken are of opposite signs.
        put(VARIANT_CRAZYHOUSE, "7k/5Q2/8/8/8/8/8/K7 w - - 0 1", 5000, -5000);
        const int32_t score = evaluate_afresh();
        EXPECT_LE(score < 0 ? -score : score, 2 * KING_DANGER_LIMIT + 20000) << r.scale << " " << r.entry;
    }
    TempDir none;
    ScopedChdir in(none.path());
    testing::internal::CaptureStdout();
    load_configuration();
    testing::internal::GetCapturedStdout();
}

}  // namespace
