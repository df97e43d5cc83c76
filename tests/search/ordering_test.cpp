// Move ordering: capture scores per variant, the hash and principal-variation
// moves, killer and history bonuses, the selection order, killer updates.
#include <gtest/gtest.h>

#include <vector>

#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "support/board_setup.h"

namespace {

// These tests drive the searches directly, on the searcher's position.
Position& pos = main_searcher.pos;

class OrderingTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_ordering_tables(main_searcher);
        main_searcher.follow_pv = 0;
        main_searcher.iteration_depth = 1;
    }
    void TearDown() override {
        clear_ordering_tables(main_searcher);
        main_searcher.follow_pv = 0;
        main_searcher.iteration_depth = 1;
        pos.ply = 0;
    }

    // The ordering score of one move of the current position's list.
    static int32_t score_of(const char* text, int32_t best_text_index = -1) {
        Move list[MOVE_LIST_SIZE];
        int32_t scores[MOVE_LIST_SIZE];
        const int32_t n = generate_moves(pos, list, GEN_ALL).count;
        order_moves(main_searcher, list, scores, n, best_text_index);
        const Move m = find_move(pos, text);
        for (int i = 0; i < n; ++i)
            if (same_move(list[i], m)) return scores[i];
        ADD_FAILURE() << text;
        return 0;
    }

    static int32_t index_of(const char* text) {
        Move list[MOVE_LIST_SIZE];
        const int32_t n = generate_moves(pos, list, GEN_ALL).count;
        const Move m = find_move(pos, text);
        for (int i = 0; i < n; ++i)
            if (same_move(list[i], m)) return i;
        return -1;
    }
};

TEST_F(OrderingTest, CaptureScoresByVariant) {
    struct Case {
        Variant variant;
        const char* fen;
        const char* move;
        int32_t score;
    } cases[] = {
        {VARIANT_NORMAL, "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 50000 + 900 - 1},
        {VARIANT_NORMAL, "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 50000 + 100 - 5},
        {VARIANT_NORMAL, "4k3/8/8/3r4/8/8/8/3QK3 w - - 0 1", "d1d5", 50000 + 500 - 5},
        {VARIANT_NORMAL, "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d2", 0},
        // Kings are ordinary pieces in suicide.
        {VARIANT_SUICIDE, "8/8/8/3k4/4P3/8/8/8 w - - 0 1", "e4d5", 50000 + 1000 - 1},
        {VARIANT_SUICIDE, "8/8/8/3r4/8/4N3/8/8 w - - 0 1", "e3d5", 50000 + 250 - 4},
        {VARIANT_CRAZYHOUSE, "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 50000 + 450 - 1},
        {VARIANT_LOSERS, "4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1", "d1d5", 50000 + 210 - 5},
        {VARIANT_BUGHOUSE, "4k3/8/8/3b4/8/8/8/3RK3 w - - 0 1", "d1d5", 50000 + 230 - 4},
    };
    for (const Case& c : cases) {
        setup_board(c.variant, c.fen);
        EXPECT_EQ(score_of(c.move), c.score) << c.fen << " " << c.move;
    }
}

TEST_F(OrderingTest, HistoryIsShiftedByIterationAndKillersAdded) {
    setup_board(VARIANT_NORMAL, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    pos.ply = 3;
    const Move a1a5 = find_move(pos, "a1a5");
    main_searcher.history[a1a5.from][a1a5.target] = 96;
    struct Case {
        int32_t iteration, killer_slot, score;
    } cases[] = {
        {3, 2, 96 / 8 + 5000}, {3, 1, 12 + 10000}, {3, 3, 12 + 2500}, {3, 0, 12}, {0, 0, 96},
        {33, 0, 48},  // the shift is taken modulo 32
    };
    for (const Case& c : cases) {
        clear_killer_counts(main_searcher);
        main_searcher.killer1[3] = main_searcher.killer2[3] = main_searcher.killer3[3] = zero_move;
        Move* slots[] = {nullptr, &main_searcher.killer1[3], &main_searcher.killer2[3], &main_searcher.killer3[3]};
        if (c.killer_slot) *slots[c.killer_slot] = a1a5;
        main_searcher.iteration_depth = c.iteration;
        EXPECT_EQ(score_of("a1a5"), c.score) << c.iteration << " " << c.killer_slot;
    }
    // Killers of another ply give nothing.
    main_searcher.iteration_depth = 3;
    main_searcher.killer1[3] = zero_move;
    main_searcher.killer1[4] = a1a5;
    EXPECT_EQ(score_of("a1a5"), 12);
}

TEST_F(OrderingTest, HashAndPrincipalMovesLeadInBothModes) {
    setup_board(VARIANT_NORMAL, "4k3/8/8/3p4/8/8/8/R2QK3 w - - 0 1");
    pos.ply = 2;
    main_searcher.iteration_depth = 2;
    const Move pv = find_move(pos, "a1a4"), hashed = find_move(pos, "d1d2");
    for (const Move& m : {pv, hashed}) {
        main_searcher.history[m.from][m.target] = 40;  // 10 after the shift
        main_searcher.killer1[2] = m;
    }
    main_searcher.pv_table[1][2] = pv;
    const int32_t h = index_of("d1d2");
    const int32_t capture_score_d5 = 50000 + 100 - 5;

    main_searcher.follow_pv = 1;
    EXPECT_EQ(score_of("a1a4", h), 1000000);
    EXPECT_EQ(main_searcher.follow_pv, 1);
    main_searcher.follow_pv = 1;
    EXPECT_EQ(score_of("d1d2", h), 1000000);
    main_searcher.follow_pv = 1;
    EXPECT_EQ(score_of("d1d5", h), capture_score_d5);

    // Outside the principal variation the hash move keeps its bonuses.
    main_searcher.follow_pv = 0;
    EXPECT_EQ(score_of("d1d2", h), 1000000 + 10 + 10000);
    EXPECT_EQ(main_searcher.follow_pv, 0);
    EXPECT_EQ(score_of("a1a4", h), 10);  // killer1 is d1d2 now

    // A previous line whose move is not in this list ends the following.
    main_searcher.pv_table[1][2] = find_move(pos, "a1a8");
    setup_board(VARIANT_NORMAL, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    pos.ply = 2;
    main_searcher.follow_pv = 1;
    score_of("d1d2");
    EXPECT_EQ(main_searcher.follow_pv, 0);
}

TEST_F(OrderingTest, PickNextTakesLargestFirstAndEarlierOnTies) {
    struct Case {
        std::vector<int32_t> scores;
        std::vector<int32_t> order;
    } cases[] = {
        {{5, 9, 1}, {1, 0, 2}},
        {{7, 7, 8, 7}, {2, 0, 1, 3}},
        {{0, -1, 0, -5}, {0, 2}},  // taken or hopeless scores are never picked
        {{}, {}},
        {{-1, -1}, {}},
    };
    for (Case& c : cases) {
        std::vector<int32_t> got;
        const int32_t n = static_cast<int32_t>(c.scores.size());
        for (int32_t i; (i = pick_next(c.scores.data(), n)) >= 0;) {
            got.push_back(i);
            ASSERT_LE(got.size(), c.scores.size());
        }
        EXPECT_EQ(got, c.order);
    }
}

TEST_F(OrderingTest, AddKillerPromotesByCount) {
    const Move a{30, 42, PC_EMPTY, 0, 0, 0}, b{31, 43, PC_EMPTY, 0, 0, 0}, c{32, 44, PC_EMPTY, 0, 0, 0},
        d{33, 45, PC_EMPTY, 0, 0, 0};
    struct Slot {
        Move m;
        int32_t count;
    };
    struct Case {
        const char* name;
        Slot before[3];
        Move added;
        Slot after[3];
    } cases[] = {
        {"first_counts_up", {{a, 2}, {b, 1}, {c, 1}}, a, {{a, 3}, {b, 1}, {c, 1}}},
        {"second_overtakes_first", {{a, 1}, {b, 1}, {c, 0}}, b, {{b, 2}, {a, 1}, {c, 0}}},
        {"second_ties_first", {{a, 2}, {b, 1}, {c, 0}}, b, {{a, 2}, {b, 2}, {c, 0}}},
        {"third_overtakes_second", {{a, 2}, {b, 1}, {c, 1}}, c, {{a, 2}, {c, 2}, {b, 1}}},
        {"new_move_replaces_third", {{a, 2}, {b, 1}, {c, 5}}, d, {{a, 2}, {b, 1}, {d, 1}}},
        // What a move captured does not make it another move.
        {"capture_field_ignored", {{a, 1}, {b, 1}, {c, 1}}, Move{30, 42, PC_BQ, 0, 0, 0}, {{a, 2}, {b, 1}, {c, 1}}},
    };
    constexpr int32_t ply = 7;
    for (const Case& k : cases) {
        main_searcher.killer1[ply] = k.before[0].m, main_searcher.killer1_count[ply] = k.before[0].count;
        main_searcher.killer2[ply] = k.before[1].m, main_searcher.killer2_count[ply] = k.before[1].count;
        main_searcher.killer3[ply] = k.before[2].m, main_searcher.killer3_count[ply] = k.before[2].count;
        add_killer(main_searcher, k.added, ply);
        const Move* got[3] = {&main_searcher.killer1[ply], &main_searcher.killer2[ply], &main_searcher.killer3[ply]};
        const int32_t counts[3] = {main_searcher.killer1_count[ply], main_searcher.killer2_count[ply],
                                   main_searcher.killer3_count[ply]};
        for (int s = 0; s < 3; ++s) {
            EXPECT_TRUE(same_ordering_move(*got[s], k.after[s].m)) << k.name << " killer" << s + 1;
            EXPECT_EQ(counts[s], k.after[s].count) << k.name << " killer" << s + 1;
        }
        EXPECT_EQ(main_searcher.killer1_count[ply + 1], 0) << k.name;
    }
}

TEST_F(OrderingTest, HistoryAddsDepthSquaredAndDropsShareRowZero) {
    const Move knight_drop{0, 50, PC_EMPTY, PC_WN, 0, 0}, bishop_drop{0, 50, PC_EMPTY, PC_WB, 0, 0};
    const Move quiet{30, 42, PC_EMPTY, 0, 0, 0};
    add_history(main_searcher, quiet, 3);
    add_history(main_searcher, quiet, 4);
    add_history(main_searcher, knight_drop, 2);
    add_history(main_searcher, bishop_drop, 5);
    EXPECT_EQ(main_searcher.history[30][42], 25u);
    EXPECT_EQ(main_searcher.history[0][50], 29u);
}

}  // namespace
