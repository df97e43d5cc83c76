// The UCI unit's two translations: Fairy-Stockfish's position text into the
// board (holdings, promotion marks, half-move clock), and a "go" into the
// engine's clock rules.
#include <gtest/gtest.h>

#include <tuple>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/values.h"
#include "search/tt.h"
#include "shell/uci.h"
#include "support/board_setup.h"

namespace {

struct FenCase {
    const char* name;
    const char* fen;
    int32_t white_pawns, black_knights, white_queens;  // in hand
    int32_t promoted_square;                           // 0 for none
    int32_t fifty;
};

void PrintTo(const FenCase& c, std::ostream* os) { *os << c.name; }

const FenCase fen_cases[] = {
    {"empty_holdings", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1", 0, 0, 0, 0, 0},
    {"both_hands", "r1bqkb1r/pppp1ppp/2n2n2/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R[PPnQ] w KQkq - 7 5", 2, 1, 1, 0, 7},
    {"promoted_black_queen", "3k4/8/8/8/8/8/3q~4/3K4[] w - - 3 40", 0, 0, 0, square_at(4, 2), 3},
    {"no_holdings_at_all", "4k3/8/8/8/8/8/8/Q~3K3 b - - 0 1", 0, 0, 0, square_at(1, 1), 0},
};

class UciFen : public testing::TestWithParam<FenCase> {};

TEST_P(UciFen, HandsMarksAndClockAsWritten) {
    const FenCase& c = GetParam();
    setup_board(VARIANT_CRAZYHOUSE, "8/8/8/8/8/8/8/K6k w - - 0 1");
    ASSERT_EQ(set_up_uci_fen(c.fen), 1);
    EXPECT_EQ(pos.hand[0][PC_WP], c.white_pawns);
    EXPECT_EQ(pos.hand[1][PC_BN], c.black_knights);
    EXPECT_EQ(pos.hand[0][PC_WQ], c.white_queens);
    EXPECT_EQ(pos.fifty, c.fifty);
    for (int32_t s = SQ_A1; s <= SQ_H8; ++s) {
        if (!is_piece(pos.board[s])) continue;
        EXPECT_EQ(pos.slot_promoted[pos.square_slot[s]] != 0, s == c.promoted_square) << s;
    }
    // The hand's material as a capture would have added it.
    EXPECT_EQ(
        pos.hand_material[0] + pos.hand_material[1],
        c.white_pawns * hand_value[PC_WP] + c.black_knights * hand_value[PC_BN] + c.white_queens * hand_value[PC_WQ]);
}

INSTANTIATE_TEST_SUITE_P(Cases, UciFen, testing::ValuesIn(fen_cases),
                         [](const testing::TestParamInfo<FenCase>& i) { return std::string(i.param.name); });

TEST(UciFen, ACapturedPromotedPieceEntersTheHandAsAPawn) {
    setup_board(VARIANT_CRAZYHOUSE, "8/8/8/8/8/8/8/K6k w - - 0 1");
    ASSERT_EQ(set_up_uci_fen("3k4/8/8/8/8/8/3q~4/3K4[] w - - 0 1"), 1);
    play_game_move("d1d2");
    EXPECT_EQ(pos.hand[0][PC_WP], 1);
    EXPECT_EQ(pos.hand[0][PC_WQ], 0);
}

TEST(UciFen, TextsThatAreNoPositionChangeNothing) {
    setup_board(VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const uint32_t before = pos.hash;
    for (const char* bad : {"8/8/8/8/8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K3[PP", "rnbqkbnr/pppppppp w"})
        EXPECT_EQ(set_up_uci_fen(bad), 0) << bad;
    EXPECT_EQ(pos.hash, before);
}

struct ClockCase {
    const char* name;
    GoLimits go;
    bool white;
    ClockSettings expected;  // the fields compared below
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

GoLimits go_with(int64_t wtime, int64_t btime, int64_t winc, int32_t movestogo, int64_t movetime, int32_t infinite) {
    GoLimits g;
    g.wtime = wtime;
    g.btime = btime;
    g.winc = g.binc = winc;
    g.movestogo = movestogo;
    g.movetime = movetime;
    g.infinite = infinite;
    return g;
}

// Fields: time_left, opp_time_left, moves_per_control, base_minutes,
// base_seconds, increment, increment_extra_cs, fixed_time. The default move
// overhead of 30 ms comes off the mover's clock and off a move time.
const ClockCase clock_cases[] = {
    {"sudden_death_white", go_with(60000, 50000, 0, 0, -1, 0), true, {5997, 5000, 0, 1, 0, 0, 0, 0}},
    {"sudden_death_black_increment", go_with(50000, 60000, 1500, 0, -1, 0), false, {5997, 5000, 0, 1, 0, 1, 50, 0}},
    {"moves_to_go_shares_what_is_left", go_with(90000, 90000, 0, 20, -1, 0), true, {8997, 9000, 20, 0, 89, 0, 0, 0}},
    {"move_time", go_with(-1, -1, 0, 0, 1000, 0), true, {30000, 0, 40, 5, 0, 0, 0, 97}},
    {"infinite", go_with(60000, 60000, 0, 0, -1, 1), true, {30000, 0, 40, 5, 0, 0, 0, 999999}},
};

class UciClock : public testing::TestWithParam<ClockCase> {};

TEST_P(UciClock, MapsOntoTheEnginesRules) {
    const ClockCase& c = GetParam();
    setup_board(VARIANT_NORMAL, c.white ? "4k3/8/8/8/8/8/8/4K3 w - - 0 1" : "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    uci.base_ms = -1;
    const auto fields = [](const ClockSettings& k) {
        return std::tuple(k.time_left, k.opp_time_left, k.moves_per_control, k.base_minutes, k.base_seconds,
                          k.increment, k.increment_extra_cs, k.fixed_time);
    };
    EXPECT_EQ(fields(uci_request(c.go).clock), fields(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, UciClock, testing::ValuesIn(clock_cases),
                         [](const testing::TestParamInfo<ClockCase>& i) { return std::string(i.param.name); });

}  // namespace
