#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "board/position.h"
#include "search/proof.h"
#include "search/root_choice.h"

namespace {

// Two open root moves: a near one (few leaves left to prove it, closer to a
// disproof too) and a safer one. Suicide leans towards the near one; the
// other variants keep the plain ratio, which prefers the safer one.
TEST(RootMovePromise, SuicideLeansTowardsTheMoveNearestAProof) {
    struct Case {
        Variant variant;
        bool near_preferred;
    };
    const Case cases[] = {
        {VARIANT_SUICIDE, true},
        {VARIANT_LOSERS, false},
        {VARIANT_NORMAL, false},
        {VARIANT_CRAZYHOUSE, false},
    };
    const Variant saved = variant;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        variant = c.variant;
        const float near = root_move_promise(2, 10), safer = root_move_promise(4, 30);
        EXPECT_EQ(near > safer, c.near_preferred);
        // A move disproved is never preferred to one still open.
        EXPECT_LT(root_move_promise(PN_INFINITY, 0), root_move_promise(PN_INFINITY - 1, 1));
    }
    variant = saved;
}

// A hand-laid tree below a suicide root: move A's only line is nearer a
// proof by the numbers, but move B's opponent must find the one good reply
// among three, each of which the root side's many answers make likely won.
// The chance weighs every line and prefers B, where the numbers prefer A.
TEST(WinChance, WeighsEveryLineWhereTheNumbersFollowTheCheapest) {
    constexpr PNRef ROOT = 0, A = 11, B = 22, B1 = 33, ROOT_KIDS = 66, B_KIDS = 68;
    uint32_t words[72] = {};
    uint32_t* const saved_pool = pn.pool;
    pn.pool = words;
    auto node = [](PNRef r, int32_t proof, int32_t disproof, uint32_t kids, PNRef kids_at) {
        PNNode* n = pn_node(r);
        n->proof = proof;
        n->disproof = disproof;
        n->child_count = kids;
        n->expanded = kids != 0;
        n->children = kids_at;
    };
    node(ROOT, 1, 17, 2, ROOT_KIDS);
    node(A, 1, 2, 0, 0);
    node(B, 3, 15, 3, B_KIDS);
    for (PNRef i = 0; i < 3; ++i) {
        node(B1 + 11 * i, 1, 15, 0, 0);
        words[B_KIDS + i] = B1 + 11 * i;
    }
    words[ROOT_KIDS] = A;
    words[ROOT_KIDS + 1] = B;

    const double a = pn_win_chance(pn_node(A), false), b = pn_win_chance(pn_node(B), false);
    EXPECT_DOUBLE_EQ(a, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(b, std::pow(15.0 / 16 * 15.0 / 16 * 15.0 / 16, 1.25));
    EXPECT_DOUBLE_EQ(pn_win_chance(pn_node(ROOT), true), 1.0 - (1.0 - a) * (1.0 - b));
    EXPECT_GT(b, a);
    const Variant saved = variant;
    variant = VARIANT_SUICIDE;
    EXPECT_GT(root_move_promise(1, 2), root_move_promise(3, 15));
    variant = saved;

    // Proved and disproved nodes are certain whoever moves there.
    node(A, 0, PN_INFINITY, 0, 0);
    EXPECT_EQ(pn_win_chance(pn_node(A), false), 1.0);
    node(A, PN_INFINITY, 0, 0, 0);
    EXPECT_EQ(pn_win_chance(pn_node(A), true), 0.0);

    // A reply that repeats a position wins nothing: with one among B's
    // replies, B's chance is none and the root's is A's alone.
    node(A, 1, 2, 0, 0);
    node(B1, PN_DRAW_NUMBER, PN_DRAW_NUMBER, 0, 0);
    EXPECT_EQ(pn_win_chance(pn_node(B1), true), 0.0);
    EXPECT_EQ(pn_win_chance(pn_node(B), false), 0.0);
    EXPECT_DOUBLE_EQ(pn_win_chance(pn_node(ROOT), true), a);
    pn.pool = saved_pool;
}

}  // namespace
