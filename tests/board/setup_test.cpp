// Set-up texts from users and interfaces may be malformed: whatever they
// say, nothing is written outside the board, the piece list or the hands.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/setup.h"
#include "shell/game.h"
#include "support/board_setup.h"

namespace {

// The text in a heap block of its exact length, so that a sanitizer sees any
// read past its end.
std::vector<char> exact_copy(const std::string& text) { return std::vector<char>(text.begin(), text.end() + 1); }

struct FenCase {
    const char* name;
    const char* bad;
    const char* same_as;  // a well-formed text giving the same position
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FenCase& c, std::ostream* os) { *os << c.name; }

const FenCase fen_cases[] = {
    {"rank_of_ten_squares", "rnbqkbnrrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"piece_after_full_rank", "4k3/8p/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"empty_count_past_the_edge", "4k3/8/8/8/3P99/8/8/4K3 w - - 0 1", "4k3/8/8/8/3P4/8/8/4K3 w - - 0 1"},
    {"huge_empty_count", "4k3/8/8/8/12345678901234567890/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"ranks_below_the_first", "4k3/8/8/8/8/8/8/4K3/KKKKKKKK/8/pppppppp/8/8/8/8/8/8/8/8/8/8/8/8/8/RRRRRRRR w - - 0 1",
     "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"ends_inside_en_passant_field", "4k3/8/8/3pP3/8/8/8/4K3 w - d", "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
    {"en_passant_file_then_newline", "4k3/8/8/3pP3/8/8/8/4K3 w - d\n", "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
    {"ends_after_last_blank", "4k3/8/8/3pP3/8/8/8/4K3 w - ", "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
    {"en_passant_off_the_board", "4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
    {"ends_inside_castling_field", "r3k2r/8/8/8/8/8/8/R3K2R w Kq", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -"},
};

class BadFen : public ::testing::TestWithParam<FenCase> {};

TEST_P(BadFen, StaysOnTheBoard) {
    const FenCase& c = GetParam();
    setup_board(VARIANT_NORMAL, c.same_as);
    const Position expected = pos;
    const std::vector<char> text = exact_copy(c.bad);
    setup_board(VARIANT_NORMAL, text.data());
    EXPECT_TRUE(frame_intact());
    EXPECT_TRUE(piece_list_consistent());
    EXPECT_TRUE(same_position(expected, pos));
}

INSTANTIATE_TEST_SUITE_P(Board, BadFen, ::testing::ValuesIn(fen_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Which texts "setboard" and the test suites take as playable positions.
// The test reads the position only: the board it finds stays as it was.
struct PlayableCase {
    const char* name;
    Variant variant;
    const char* text;
    bool playable;
};

void PrintTo(const PlayableCase& c, std::ostream* os) { *os << c.name; }

const PlayableCase playable_cases[] = {
    {"start_position", VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
    {"side_alone", VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3 b", true},
    {"mover_in_check", VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", true},
    // Crazyhouse texts carry the holdings in brackets and mark promoted pieces.
    {"holding_in_brackets", VARIANT_CRAZYHOUSE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Pp] w KQkq - 0 1", true},
    {"promoted_mark", VARIANT_CRAZYHOUSE, "Q~3k3/8/8/8/8/8/8/4K3[] b - - 0 1", true},
    {"suicide_without_kings", VARIANT_SUICIDE, "8/8/8/8/8/8/8/Q6n w - - 0 1", true},
    {"suicide_two_kings", VARIANT_SUICIDE, "3kk3/8/8/8/8/8/8/4K3 w - - 0 1", true},
    {"suicide_king_attacked", VARIANT_SUICIDE, "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", true},
    {"losers_needs_kings", VARIANT_LOSERS, "8/8/8/8/8/8/8/Q6k w - - 0 1", false},
    {"empty_text", VARIANT_NORMAL, "", false},
    {"no_side", VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3", false},
    {"unknown_side", VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3 x - - 0 1", false},
    {"side_word", VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3 white", false},
    {"unknown_letter", VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K2X w - - 0 1", false},
    {"digits_read_as_one_number", VARIANT_NORMAL, "4k3/8/8/8/44/8/8/4K3 w - - 0 1", false},
    {"nine_ranks", VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", false},
    {"holding_before_last_rank", VARIANT_CRAZYHOUSE, "4k3[P]/8/8/8/8/8/8/4K3 w - - 0 1", false},
    {"unclosed_holding", VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3[P w - - 0 1", false},
    {"black_king_missing", VARIANT_NORMAL, "8/8/8/8/8/8/8/4K3 w - - 0 1", false},
    {"two_black_kings", VARIANT_CRAZYHOUSE, "3kk3/8/8/8/8/8/8/4K3 w - - 0 1", false},
    {"pawn_on_first_rank", VARIANT_SUICIDE, "8/8/8/8/8/8/8/p7 w - - 0 1", false},
    {"waiting_king_in_check", VARIANT_LOSERS, "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", false},
    {"waiting_king_checked_by_pawn", VARIANT_NORMAL, "4k3/8/8/8/8/8/1p6/K7 b - - 0 1", false},
};

class PlayableFen : public ::testing::TestWithParam<PlayableCase> {};

TEST_P(PlayableFen, AcceptsOnlyPlayablePositions) {
    const PlayableCase& c = GetParam();
    setup_board(c.variant, "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1");
    const Position before = pos;
    const std::vector<char> text = exact_copy(c.text);
    EXPECT_EQ(fen_is_playable(pos, text.data()) != 0, c.playable);
    EXPECT_TRUE(same_position(before, pos));
}

INSTANTIATE_TEST_SUITE_P(Board, PlayableFen, ::testing::ValuesIn(playable_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadEdit, SquaresOffTheBoardAreIgnored) {
    setup_board(VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const Position before = pos;
    struct Placement {
        int32_t colour;
        char piece, file, rank;
    };
    const Placement off_board[] = {{0, 'k', 'i', '1'}, {1, 'k', 'a', '0'}, {0, 'q', 'h', '9'}, {1, 'r', '`', '4'},
                                   {0, 'x', 'e', '0'}, {0, 'n', 'E', '4'}, {1, 'p', 'z', 'z'}};
    for (const Placement& p : off_board) edit_place_piece(pos, p.colour, p.piece, p.file, p.rank);
    EXPECT_TRUE(frame_intact());
    EXPECT_TRUE(same_position(before, pos));
}

struct HoldingCase {
    const char* name;
    std::string line;
    int32_t white[5];  // pawns, knights, bishops, rooks, queens
    int32_t black[5];
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HoldingCase& c, std::ostream* os) { *os << c.name; }

const int32_t white_codes[5] = {PC_WP, PC_WN, PC_WB, PC_WR, PC_WQ};
const int32_t black_codes[5] = {PC_BP, PC_BN, PC_BB, PC_BR, PC_BQ};

// The engine plays Black in these cases, so White always holds one extra
// pawn, keyed at column 0.
const HoldingCase holding_cases[] = {
    {"both_hands_any_case", "holding [pnbrq] [PNBRQ]", {2, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    {"king_ends_the_parse", "holding [PK] [n]", {2, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"counts_capped",
     "holding [" + std::string(60, 'P') + "] [" + std::string(60, 'q') + "]",
     {MAX_HAND_COUNT, 0, 0, 0, 0},
     {0, 0, 0, 0, MAX_HAND_COUNT}},
    {"bytes_above_ascii", "holding [N\xff\x80Q] [q]", {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"control_characters", std::string("holding [R\x01") + "R] [q]", {1, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
    {"unclosed_bracket", "holding [NN", {1, 2, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"closing_before_opening", "holding ]] [B", {1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
    {"no_brackets", "holding", {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
};

class BadHolding : public ::testing::TestWithParam<HoldingCase> {};

TEST_P(BadHolding, KeepsEveryCountInItsPlace) {
    const HoldingCase& c = GetParam();
    setup_board(VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const std::vector<char> text = exact_copy(c.line);
    parse_holding(pos, text.data());
    int32_t expected[2][16] = {};
    for (int i = 0; i < 5; ++i) {
        expected[0][white_codes[i]] = c.white[i];
        expected[1][black_codes[i]] = c.black[i];
    }
    for (int side = 0; side < 2; ++side)
        for (int code = 0; code < 16; ++code)
            EXPECT_EQ(pos.hand[side][code], expected[side][code]) << "side " << side << " code " << code;
    uint32_t key = HOLD_HASH_BASE ^ zobrist[PC_WP][0] ^ zobrist[PC_WP][1];
    for (int side = 0; side < 2; ++side)
        for (int code = PC_WP; code <= PC_BB; ++code)
            for (int k = 1; k <= pos.hand[side][code]; ++k) key ^= zobrist[code][k];
    EXPECT_EQ(pos.hold_hash, key);
}

INSTANTIATE_TEST_SUITE_P(Board, BadHolding, ::testing::ValuesIn(holding_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sixty pieces; d1, f1, g1 and h1 are the only empty squares.
constexpr const char* sixty_pieces = "rnbqkbnr/pppppppp/pppppppp/nnnnnnnn/NNNNNNNN/PPPPPPPP/PPPPPPPP/RNB1K3 w - - 0 1";

// Whether the side to move has a drop; a list cut short by a king capture
// would say no for the wrong reason.
bool any_drop() {
    GenResult gen{};
    const bool found = generated_moves_text(GEN_ALL, &gen).find('@') != std::string::npos;
    EXPECT_EQ(gen.king_capture, 0);
    return found;
}

TEST(PieceLimit, NoDropOnceSixtyOnePiecesStand) {
    setup_board(VARIANT_BUGHOUSE, sixty_pieces, "holding [Q] [n]");
    ASSERT_EQ(pos.piece_count, MAX_PIECES - 1);
    EXPECT_TRUE(any_drop());
    const Position before = pos;
    const Move drop = find_move("Q@d1");
    make_move(pos, &drop, 0);
    EXPECT_EQ(pos.piece_count, MAX_PIECES);
    EXPECT_TRUE(piece_list_consistent());
    EXPECT_FALSE(any_drop()) << "Black may not drop a 62nd piece";
    unmake_move(pos, &drop, 0);
    EXPECT_TRUE(same_position(before, pos));
}

TEST(PieceLimit, RebuildKeepsTheFirstSixtyOnePieces) {
    setup_board(VARIANT_BUGHOUSE, "rnbqkbnr/pppppppp/pppppppp/nnnnnnnn/NNNNNNNN/PPPPPPPP/PPPPPPPP/RNBQKBNR w - - 0 1",
                "holding [Q] [n]");
    EXPECT_EQ(pos.piece_count, MAX_PIECES);
    EXPECT_TRUE(piece_list_consistent());
    EXPECT_TRUE(frame_intact());
    // Square order decides: the last three squares lose their pieces.
    EXPECT_EQ(pos.board[SQ_E8], PC_BK);
    for (int32_t s : {SQ_F8, SQ_G8, SQ_H8}) EXPECT_EQ(pos.board[s], PC_EMPTY) << "square " << s;
    EXPECT_FALSE(any_drop());
}

// The pawn a holding line lends belongs to the side the engine does not
// play, even when the line came before "go" fixed that side: settling moves
// it there, and the hands and key are then those of a line read with the
// right side from the start.
struct ExtraPawnCase {
    const char* name;
    const char* line;
    int32_t side_at_line;  // engine_side when the line was read
    int32_t side_at_move;  // engine_side when the engine thinks
};

void PrintTo(const ExtraPawnCase& c, std::ostream* os) { *os << c.name; }

const ExtraPawnCase extra_pawn_cases[] = {
    {"empty_hands_before_go", "holding [] []", 0, 1},
    {"real_pawns_on_both_sides", "holding [PPN] [p]", 0, 1},
    {"back_to_white", "holding [P] [ppq]", 1, 0},
    {"already_in_place", "holding [N] [p]", 1, 1},
};

class ExtraPawn : public ::testing::TestWithParam<ExtraPawnCase> {};

TEST_P(ExtraPawn, EndsWithTheOpponent) {
    const ExtraPawnCase& c = GetParam();
    setup_board(VARIANT_BUGHOUSE, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    engine_side = c.side_at_move;
    parse_holding(pos, c.line);
    const Position wanted = pos;
    int32_t real[2];
    for (int32_t side = 0; side < 2; ++side) real[side] = real_hand_count(pos, side, PC_WP + side);

    engine_side = c.side_at_line;
    parse_holding(pos, c.line);
    engine_side = c.side_at_move;
    settle_extra_pawn(pos);
    EXPECT_TRUE(same_position(wanted, pos));
    EXPECT_EQ(std::memcmp(wanted.hand, pos.hand, sizeof pos.hand), 0);
    EXPECT_EQ(pos.hold_hash, wanted.hold_hash);
    const int32_t opponent = c.side_at_move ? 1 : 0;
    EXPECT_EQ(extra_pawn_side, opponent);
    for (int32_t side = 0; side < 2; ++side) {
        EXPECT_EQ(real_hand_count(pos, side, PC_WP + side), real[side]);
        EXPECT_EQ(pos.hand[side][PC_WP + side], real[side] + (side == opponent ? 1 : 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Board, ExtraPawn, ::testing::ValuesIn(extra_pawn_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine's own hand never offers the lent pawn: with "holding [] []"
// read before White's "go", White has no drop at all.
TEST(ExtraPawnMoves, OwnSideHasNoDropToMake) {
    setup_board(VARIANT_BUGHOUSE, "6nk/7p/8/8/8/8/1B6/K7 w - - 0 1");
    engine_side = 0;
    parse_holding(pos, "holding [] []");
    engine_side = 1;
    settle_extra_pawn(pos);
    EXPECT_EQ(generated_moves_text().find('@'), std::string::npos) << generated_moves_text();
    engine_side = 0;
}

// A new game lends nothing until the next holding line.
TEST(ExtraPawnMoves, NewGameLendsNothing) {
    setup_board(VARIANT_BUGHOUSE, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    parse_holding(pos, "holding [P] []");
    new_game(pos);
    EXPECT_EQ(extra_pawn_side, -1);
    EXPECT_EQ(real_hand_count(pos, 0, PC_WP), 0);
}

}  // namespace
