// Transposition tables: which slot a store lands in, what a probe delivers,
// and the distance rule for mate scores. Positions are only keys here, so the
// cases set the keys and the side to move directly.
#include <gtest/gtest.h>

#include "board/position.h"
#include "search/tt.h"
#include "search/request.h"
#include "support/board_setup.h"

namespace {

constexpr int32_t SLOTS = 1009;
constexpr int32_t NONE = -77;  // what the outputs hold before a probe

struct Key {
    uint32_t hash, hold;
    int32_t white;
};

// Two keys sharing a slot, and a third in another slot.
constexpr Key A{5, 100, 1};
constexpr Key B{5 + SLOTS, 100, 1};
constexpr Key C{6, 100, 1};

void at(Key k, int32_t ply = 0) {
    pos.hash = k.hash;
    pos.hold_hash = k.hold;
    pos.white_to_move = k.white;
    pos.ply = ply;
}

struct Probe {
    int32_t result, score, best, threat;
};

Probe probe(int32_t depth) {
    Probe p{0, NONE, NONE, NONE};
    p.result = tt_probe(pos, depth, &p.score, &p.best, &p.threat);
    return p;
}

class TTTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tt_allocate(SLOTS));
        search_request.pondering = 0;
        tt.stores = tt.probes = tt.hits = 0;
    }
    void TearDown() override {
        tt_release();
        search_request.pondering = 0;
        pos.ply = 0;
    }
};

TEST_F(TTTest, BoundFollowsScoreAgainstEntryWindow) {
    struct Case {
        int32_t score, alpha, beta, bound;
    } cases[] = {
        {-20, -10, 10, TT_UPPER}, {-10, -10, 10, TT_UPPER}, {-9, -10, 10, TT_EXACT},
        {9, -10, 10, TT_EXACT},   {10, -10, 10, TT_LOWER},  {500, -10, 10, TT_LOWER},
    };
    for (const Case& c : cases) {
        at(A);
        tt_store(pos, c.score, c.alpha, c.beta, 7, 0, 4);
        const Probe p = probe(4);
        EXPECT_EQ(p.result, c.bound) << c.score;
        EXPECT_EQ(p.score, c.score);
        EXPECT_EQ(p.best, 7);
        EXPECT_EQ(p.threat, 0);
    }
}

TEST_F(TTTest, ThreatFlagAsksOneMorePlyOfStoredDepth) {
    at(A);
    tt_store(pos, 33, 0, 100, 12, 1, 5);
    const Probe deep_enough = probe(4);
    EXPECT_EQ(deep_enough.result, TT_EXACT);
    EXPECT_EQ(deep_enough.score, 33);

    const Probe shallow = probe(5);
    EXPECT_EQ(shallow.result, TT_SHALLOW);
    EXPECT_EQ(shallow.score, NONE);
    EXPECT_EQ(shallow.best, 12);
    EXPECT_EQ(shallow.threat, 1);
}

TEST_F(TTTest, MissLeavesOutputsAndCountsProbesOnly) {
    at(A);
    tt_store(pos, 1, 0, 10, 3, 0, 2);
    const Key others[] = {
        {A.hash, A.hold, 0},      // the other side to move
        {A.hash, A.hold + 1, 1},  // other holdings
        B,                        // same slot, other key
        C,
    };
    for (const Key& k : others) {
        at(k);
        const Probe p = probe(0);
        EXPECT_EQ(p.result, TT_MISS);
        EXPECT_EQ(p.score, NONE);
        EXPECT_EQ(p.best, NONE);
        EXPECT_EQ(p.threat, NONE);
    }
    EXPECT_EQ(tt.stores, 1);
    EXPECT_EQ(tt.probes, 4);
    EXPECT_EQ(tt.hits, 0);
}

TEST_F(TTTest, ReplacementPrefersDepthUnlessPondering) {
    const uint32_t slot = A.hash % SLOTS;
    struct Case {
        const char* name;
        Key first;
        int32_t first_depth;
        int32_t ponder;
        Key second;
        int32_t second_depth;
        int32_t dp_depth, ar_depth;  // what each table holds afterwards
        int32_t probe_a, probe_b;    // best index a probe of A and of B finds
    } cases[] = {
        // A shallower result goes beside the deeper one, which probes see first.
        {"shallower_same_position", A, 6, 0, A, 3, 6, 3, 1, -1},
        {"shallower_other_position", A, 6, 0, B, 3, 6, 3, 1, 2},
        // Equal depth replaces whatever the depth-preferred slot holds.
        {"equal_depth_other_position", A, 6, 0, B, 6, 6, 0, -1, 2},
        {"deeper_replaces", A, 3, 0, B, 9, 9, 0, -1, 2},
        // Background searches never touch the depth-preferred table.
        {"pondering_deep", A, 3, 1, B, 9, 0, 9, -1, 2},
    };
    for (const Case& c : cases) {
        tt_clear();
        search_request.pondering = c.ponder;
        at(c.first);
        tt_store(pos, 10, 0, 100, 1, 0, c.first_depth);
        at(c.second);
        tt_store(pos, 20, 0, 100, 2, 0, c.second_depth);
        EXPECT_EQ(tt.depth_preferred[slot].depth, c.dp_depth) << c.name;
        EXPECT_EQ(tt.always_replace[slot].depth, c.ar_depth) << c.name;
        at(A);
        const Probe pa = probe(0);
        EXPECT_EQ(pa.result == TT_MISS ? -1 : pa.best, c.probe_a) << c.name;
        at(B);
        const Probe pb = probe(0);
        EXPECT_EQ(pb.result == TT_MISS ? -1 : pb.best, c.probe_b) << c.name;
    }
}

TEST_F(TTTest, MateScoresStoredAsDistanceFromNode) {
    struct Case {
        int32_t score, store_ply, stored, read_ply, read;
    } cases[] = {
        {MATE_SCORE - 10, 4, MATE_SCORE - 6, 6, MATE_SCORE - 12},
        {10 - MATE_SCORE, 4, 6 - MATE_SCORE, 6, 12 - MATE_SCORE},
        {999500, 4, 999500, 6, 999500},
        {-999500, 4, -999500, 6, -999500},
        {999501, 3, 999504, 1, 999503},
    };
    const uint32_t slot = A.hash % SLOTS;
    for (const Case& c : cases) {
        at(A, c.store_ply);
        tt_store(pos, c.score, -MATE_SCORE, MATE_SCORE, 0, 0, 3);
        EXPECT_EQ(tt.depth_preferred[slot].score, c.stored) << c.score;
        at(A, c.read_ply);
        EXPECT_EQ(probe(3).score, c.read) << c.score;

        tt.quiescent[slot] = QHashEntry{};
        at(A, c.store_ply);
        qhash_store(pos, c.score, -MATE_SCORE, MATE_SCORE, 0);
        EXPECT_EQ(tt.quiescent[slot].score, c.stored) << c.score;
        at(A, c.read_ply);
        int32_t score = NONE, best = NONE;
        qhash_probe(pos, &score, &best);
        EXPECT_EQ(score, c.read) << c.score;
    }
}

TEST_F(TTTest, FieldsKeepTheirLowBitsAndDepthIsClamped) {
    const uint32_t slot = A.hash % SLOTS;
    at(A);
    tt_store(pos, 5, 0, 10, 300, 1, 3);
    EXPECT_EQ(tt.depth_preferred[slot].best, 44);
    // Black to move, threat, exact: bits 0, 1 and 3 << 2.
    at({A.hash, A.hold, 0});
    tt_store(pos, 5, 0, 10, 1, 1, 3);
    EXPECT_EQ(tt.depth_preferred[slot].flags, 1u | 2u | (3u << 2));

    // A remaining depth beyond 8 bits keeps the deepest depth that fits, so
    // the entry still serves every probe it can answer honestly.
    tt_clear();
    at(A);
    tt_store(pos, 77, 0, 100, 9, 0, 200);
    EXPECT_EQ(tt.depth_preferred[slot].depth, 127);
    EXPECT_EQ(probe(127).score, 77);
    EXPECT_EQ(probe(128).result, TT_SHALLOW);
    // ...and is not replaced by an ordinary deep result of another position.
    at(B);
    tt_store(pos, 1, 0, 100, 2, 0, 40);
    at(A);
    EXPECT_EQ(probe(20).score, 77);
}

TEST_F(TTTest, CaptureTableBoundsAndMatching) {
    struct Case {
        int32_t score, alpha, beta, bound;
    } cases[] = {{-5, 0, 50, TT_UPPER}, {20, 0, 50, TT_EXACT}, {50, 0, 50, TT_LOWER}};
    const uint32_t slot = A.hash % SLOTS;
    for (const Case& c : cases) {
        at(A);
        qhash_store(pos, c.score, c.alpha, c.beta, 255);
        EXPECT_EQ(tt.quiescent[slot].flags, static_cast<uint32_t>(c.bound) << 1);
        int32_t score = NONE, best = NONE;
        EXPECT_EQ(qhash_probe(pos, &score, &best), c.bound);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(best, 255);
    }
    at({A.hash, A.hold, 0});
    int32_t score = NONE, best = NONE;
    EXPECT_EQ(qhash_probe(pos, &score, &best), TT_MISS);
    EXPECT_EQ(score, NONE);
    // The capture table lives beside the main tables, which stay empty.
    at(A);
    EXPECT_EQ(probe(0).result, TT_MISS);
}

// Threads write entries field by field: a reader may meet some fields of
// one store beside the rest of another's. Such a mix must miss for both
// positions, not hand either one the other's score or move.
TEST_F(TTTest, EntryMixedFromTwoStoresMisses) {
    const uint32_t slot = A.hash % SLOTS;
    at(A);
    tt_store(pos, 40, 0, 100, 7, 0, 5);
    const TTEntry a = tt.depth_preferred[slot];
    at({B.hash, B.hold + 1, 1});
    tt_store(pos, -300, 0, 100, 9, 1, 6);
    const TTEntry b = tt.depth_preferred[slot];
    struct Case {
        const char* field;
        void (*take_from_b)(TTEntry& e, const TTEntry& b);
    } cases[] = {
        {"depth", [](TTEntry& e, const TTEntry& b) { e.depth = b.depth; }},
        {"best", [](TTEntry& e, const TTEntry& b) { e.best = b.best; }},
        {"flags", [](TTEntry& e, const TTEntry& b) { e.flags = b.flags; }},
        {"hold_key", [](TTEntry& e, const TTEntry& b) { e.hold_key = b.hold_key; }},
        {"score", [](TTEntry& e, const TTEntry& b) { e.score = b.score; }},
        {"key and hold_key", [](TTEntry& e, const TTEntry& b) { e.key = b.key, e.hold_key = b.hold_key; }},
    };
    for (const Case& c : cases) {
        TTEntry mixed = a;
        c.take_from_b(mixed, b);
        tt.depth_preferred[slot] = mixed;
        at(A);
        EXPECT_EQ(probe(0).result, TT_MISS) << c.field;
        at({B.hash, B.hold + 1, 1});
        EXPECT_EQ(probe(0).result, TT_MISS) << c.field;
    }
    // Whole again, the entry answers.
    tt.depth_preferred[slot] = a;
    at(A);
    EXPECT_EQ(probe(5).score, 40);

    at(A);
    qhash_store(pos, 25, 0, 100, 3);
    QHashEntry q = tt.quiescent[slot];
    q.score = -25;
    tt.quiescent[slot] = q;
    int32_t score = NONE, best = NONE;
    EXPECT_EQ(qhash_probe(pos, &score, &best), TT_MISS);
    EXPECT_EQ(score, NONE);
}

}  // namespace
