// Static exchange evaluation on small positions: what a capture (or a drop)
// nets once the cheapest recaptures have been played while they pay.
#include <gtest/gtest.h>

#include "search/exchange.h"
#include "support/board_setup.h"

namespace {

struct ExchangeCase {
    BoardCase board;
    const char* move;
    int32_t value;
};

// clang-format off
const ExchangeCase exchange_cases[] = {
    // An undefended pawn is won outright.
    {{VARIANT_NORMAL, "4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", ""}, "d1d5", 100},
    // A rook for a defended pawn loses the exchange and more.
    {{VARIANT_NORMAL, "4k3/8/4p3/3p4/8/8/8/3RK3 w - - 0 1", ""}, "d1d5", -400},
    // Pawn takes a defended knight: the pawn is lost, the knight won.
    {{VARIANT_NORMAL, "4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", ""}, "e4d5", 220},
    // The queen behind the rook joins the exchange through the rook (an x-ray):
    // two attackers against two defenders on d5.
    {{VARIANT_NORMAL, "3rk3/8/8/3p4/8/8/3R4/3QK3 w - - 0 1", ""}, "d2d5", 100},
    // Knight takes a pawn defended by a pawn: recapturing pays for Black.
    {{VARIANT_NORMAL, "4k3/2p5/3p4/8/4N3/8/8/4K3 w - - 0 1", ""}, "e4d6", -220},
    // En passant removes the pawn beside, not on, the target.
    {{VARIANT_NORMAL, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 3", ""}, "e5d6", 100},
    // The king may not end a sequence on a defended square.
    {{VARIANT_NORMAL, "4k3/8/8/8/2b5/3p4/4K3/8 w - - 0 1", ""}, "e2d3", -19900},
    // A drop onto a square the enemy pawn covers hangs the piece.
    {{VARIANT_CRAZYHOUSE, "4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "holding [N] []"}, "N@d4", -320},
};
// clang-format on

TEST(ExchangeTest, ValuesOfSmallPositions) {
    for (const ExchangeCase& c : exchange_cases) {
        setup_board(c.board);
        EXPECT_EQ(exchange_value(pos, find_move(c.move)), c.value) << c.board.fen << " " << c.move;
    }
}

}  // namespace
