// Repetition as the game loop sees it: keys of the game record, checked
// right after each game move.
#include <gtest/gtest.h>

#include "board/attacks.h"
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
        EXPECT_EQ(is_repetition(), ply == 8 ? 1 : 0) << "after ply " << ply;
        pos.ply = 0;
    }
    EXPECT_EQ(pos.hash, pos.hash_history[0]);
}

}  // namespace
