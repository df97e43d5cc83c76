// Algebraic notation of single moves and the printed board.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "board/notation.h"
#include "board/position.h"
#include "board/position_check.h"
#include "support/board_setup.h"

namespace {

struct SanCase {
    const char* name;
    BoardCase board;
    const char* move;
    const char* san;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SanCase& c, std::ostream* os) { *os << c.name; }

const SanCase san_cases[] = {
    {"pawn_step", {VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""}, "e2e4", "e4"},
    {"en_passant", {VARIANT_NORMAL, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", ""}, "e5d6", "exd6"},
    {"knight_by_file", {VARIANT_NORMAL, "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", ""}, "b1d2", "Nbd2"},
    {"other_knight_by_file", {VARIANT_NORMAL, "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", ""}, "f3d2", "Nfd2"},
    {"pinned_twin_needs_no_origin", {VARIANT_NORMAL, "4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1", ""}, "b1d2", "Nd2"},
    {"rook_by_rank", {VARIANT_NORMAL, "4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", ""}, "a1a2", "R1a2"},
    {"other_rook_by_rank", {VARIANT_NORMAL, "4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", ""}, "a3a2", "R3a2"},
    // Three queens reach b2; the first other origin in list order decides.
    {"three_queens_first_twin_on_other_file",
     {VARIANT_NORMAL, "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", ""},
     "a1b2",
     "Qab2"},
    {"three_queens_first_twin_on_same_file", {VARIANT_NORMAL, "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", ""}, "a3b2", "Q3b2"},
    {"three_queens_third", {VARIANT_NORMAL, "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", ""}, "c1b2", "Qcb2"},
    {"check", {VARIANT_NORMAL, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", ""}, "a1a8", "Ra8+"},
    {"capture_with_check", {VARIANT_NORMAL, "r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", ""}, "a1a8", "Rxa8+"},
    {"mate", {VARIANT_NORMAL, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", ""}, "a1a8", "Ra8#"},
    {"no_marks_in_suicide", {VARIANT_SUICIDE, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", ""}, "a1a8", "Ra8"},
    {"white_short_castling", {VARIANT_NORMAL, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ""}, "e1g1", "O-O"},
    {"white_long_castling", {VARIANT_NORMAL, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ""}, "e1c1", "O-O-O"},
    {"black_short_castling", {VARIANT_NORMAL, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ""}, "e8g8", "O-O"},
    {"black_long_castling", {VARIANT_NORMAL, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ""}, "e8c8", "O-O-O"},
    {"castling_with_check", {VARIANT_NORMAL, "5k2/8/8/8/8/8/8/4K2R w K - 0 1", ""}, "e1g1", "O-O+"},
    {"promotion", {VARIANT_NORMAL, "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", ""}, "a7a8r", "a8=R"},
    {"capturing_promotion_with_check", {VARIANT_NORMAL, "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", ""}, "a7b8q", "axb8=Q+"},
    {"capturing_underpromotion", {VARIANT_NORMAL, "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", ""}, "a7b8n", "axb8=N"},
    {"black_promotion_with_check", {VARIANT_NORMAL, "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", ""}, "a2a1q", "a1=Q+"},
    {"suicide_king_promotion", {VARIANT_SUICIDE, "8/1P6/8/8/8/8/8/k7 w - - 0 1", ""}, "b7b8k", "b8=K"},
    {"white_drop", {VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "holding [N] []"}, "N@f3", "N@f3"},
    {"black_drop_upper_case", {VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3 b - - 0 1", "holding [] [n]"}, "n@f6", "N@f6"},
    {"drop_with_check", {VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "holding [Q] []"}, "Q@e7", "Q@e7+"},
    {"drop_mate", {VARIANT_BUGHOUSE, "k7/8/1K6/8/8/8/8/8 w - - 0 1", "holding [Q] []"}, "Q@b7", "Q@b7#"},
};

class San : public ::testing::TestWithParam<SanCase> {};

TEST_P(San, WritesMoveAndLeavesPositionAlone) {
    const SanCase& c = GetParam();
    setup_board(c.board);
    const Move m = find_move(c.move);
    const Position before = pos;
    char text[SAN_TEXT_SIZE] = {};
    move_to_san(pos, m, text);
    EXPECT_STREQ(text, c.san);
    EXPECT_TRUE(same_position(before, pos));
}

INSTANTIATE_TEST_SUITE_P(Board, San, ::testing::ValuesIn(san_cases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string printed_board(int32_t orientation) {
    testing::internal::CaptureStdout();
    print_board(pos, stdout, orientation);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(Diagram, WhiteAtTheBottom) {
    setup_board(VARIANT_NORMAL, "k7/8/8/8/8/8/1p6/R6K w - - 0 1");
    const char* expected = R"(  +----+----+----+----+----+----+----+----+
8 | *K |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
7 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
6 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
5 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
4 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
3 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
2 |    | *P |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
1 |  R |    |    |    |    |    |    |  K |
  +----+----+----+----+----+----+----+----+

     a    b    c    d    e    f    g    h

)";
    EXPECT_EQ(printed_board(1), expected);
}

// Bughouse and crazyhouse diagrams lead with both hands.
TEST(Diagram, BlackAtTheBottomWithBughouseHands) {
    setup_board(VARIANT_BUGHOUSE, "k7/8/8/8/8/8/1p6/R6K w - - 0 1", "holding [QP] [nr]");
    const char* expected = R"(Bughouse chess variant
WP: 2 WR: 0 WB: 0 WN: 0 WQ: 1
BP: 0 BR: 1 BB: 0 BN: 1 BQ: 0
  +----+----+----+----+----+----+----+----+
1 |  K |    |    |    |    |    |    |  R |
  +----+----+----+----+----+----+----+----+
2 |    |    |    |    |    |    | *P |    |
  +----+----+----+----+----+----+----+----+
3 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
4 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
5 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
6 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
7 |    |    |    |    |    |    |    |    |
  +----+----+----+----+----+----+----+----+
8 |    |    |    |    |    |    |    | *K |
  +----+----+----+----+----+----+----+----+

     h    g    f    e    d    c    b    a

)";
    EXPECT_EQ(printed_board(0), expected);
}

TEST(Diagram, CrazyhouseHandsAboveTheBoard) {
    setup_board(VARIANT_CRAZYHOUSE, "k7/8/8/8/8/8/1p6/R6K w - - 0 1", "holding [QP] [nr]");
    const std::string board = printed_board(1);
    EXPECT_EQ(board.substr(0, board.find("  +")),
              "Crazyhouse chess variant\n"
              "WP: 2 WR: 0 WB: 0 WN: 0 WQ: 1\n"
              "BP: 0 BR: 1 BB: 0 BN: 1 BQ: 0\n");
}

}  // namespace
