// Repetition as the game loop sees it: keys of the game record, checked
// right after each game move; and the moves the losers rule leaves to choose.
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "support/board_setup.h"

namespace {

TEST(Repetition, ThirdOccurrenceAfterEightKnightPlies) {
    setup_board(VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const char* const knight_dance[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    int ply = 0;
    for (const char* move : knight_dance) {
        play_game_move(move);
        ++ply;
        // The game loop asks with the new position as the search root.
        pos.ply = 1;
        EXPECT_EQ(is_repetition(pos), ply == 8 ? 1 : 0) << "after ply " << ply;
        pos.ply = 0;
    }
    EXPECT_EQ(pos.hash, pos.hash_history[0]);
}

struct AllowedCase {
    const char* name;
    Variant variant;
    const char* fen;
    const char* moves;  // nullptr: every generated move
};

void PrintTo(const AllowedCase& c, std::ostream* os) { *os << c.name; }

// Losers makes captures compulsory, and only captures: the captures-only
// generation also lists quiet promotions, which are ordinary moves here.
const AllowedCase allowed_cases[] = {
    {"quiet_promotion_is_no_capture", VARIANT_LOSERS, "8/7P/8/8/pk6/8/4K3/8 w - - 0 1", nullptr},
    {"capture_before_promotion", VARIANT_LOSERS, "8/8/8/4k3/5R2/2K5/5pP1/8 b - - 0 1", "e5f4"},
    {"capturing_promotion", VARIANT_LOSERS, "1n6/P7/8/8/8/8/k7/4K3 w - - 0 1", "a7b8q a7b8r a7b8b a7b8n"},
    // A capture that would leave the king attacked obliges nothing.
    {"only_capture_illegal", VARIANT_LOSERS, "4r2k/8/8/8/3p4/4B3/8/4K3 w - - 0 1", nullptr},
    {"other_variants_unrestricted", VARIANT_NORMAL, "8/8/8/4k3/5R2/2K5/5pP1/8 b - - 0 1", nullptr},
};

class AllowedMoves : public ::testing::TestWithParam<AllowedCase> {};

TEST_P(AllowedMoves, CapturesOnlyWhenOneIsLegal) {
    const AllowedCase& c = GetParam();
    setup_board(c.variant, c.fen);
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    EXPECT_EQ(moves_text(list, n), c.moves ? std::string(c.moves) : generated_moves_text());
}

INSTANTIATE_TEST_SUITE_P(Board, AllowedMoves, ::testing::ValuesIn(allowed_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
