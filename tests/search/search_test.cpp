// The full-width search and the capture search, called directly on small
// positions: mates found at small depths, terminal scores, the stored threat
// flag, futility, the stop poll, the ply bound, and the position left as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position_check.h"
#include "eval/evaluate.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timeman.h"
#include "search/tt.h"
#include "search/request.h"
#include "support/board_setup.h"
#include "support/fake_host.h"

namespace {

// These tests drive the searches directly, on the searcher's position.
Position& pos = main_searcher.pos;

constexpr int32_t FULL_ALPHA = -MATE_SCORE - 1;
constexpr int32_t FULL_BETA = MATE_SCORE + 1;

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tt_allocate(65537));
        ASSERT_TRUE(ecache_allocate(4099));
        // A search called directly runs on the installed request and host.
        begin_search(SearchRequest{}, fake_host);
        fake_input_waiting = 0;
        time_for_move = 1000000;
        search_start = read_wall_clock();
    }
    void TearDown() override {
        begin_search(SearchRequest{}, quiet_host);
        fake_input_waiting = 0;  // a later suite's think would stop at once
        tt_release();
        ecache_release();
        main_searcher.iteration_depth = 1;
        main_searcher.stopped = 0;
        pos.ply = 0;
        game_phase = PHASE_OPENING;
    }

    // The root of a search sits at ply 1 with its key already in the history.
    static void start(Variant v, const char* fen, const char* holding, int32_t iteration) {
        setup_board(v, fen, holding);
        pos.ply = 1;
        main_searcher.iteration_depth = iteration;
        classify_game_phase(pos);
        tt_clear();
        clear_ordering_tables(main_searcher);
        main_searcher.follow_pv = 0;
        main_searcher.stopped = 0;
        main_searcher.nodes = main_searcher.qnodes = 0;
        main_searcher.stats.razor_material = 0;
        tt.probes = tt.stores = tt.hits = 0;
    }

    static std::string coord(const Move& m) {
        char text[COORD_TEXT_SIZE];
        move_to_coord(m, text);
        return text;
    }

    // Checkmate of the side to move: in check with no legal move.
    static bool side_to_move_mated() {
        Move list[MOVE_LIST_SIZE];
        const int32_t n = generate_moves(pos, list, GEN_ALL).count;
        for (int i = 0; i < n; ++i) {
            make_move(pos, list, i);
            const bool legal = last_move_legal(pos, list, i);
            unmake_move(pos, list, i);
            if (legal) return false;
        }
        return is_attacked(pos, pos.white_to_move ? pos.white_king : pos.black_king, !pos.white_to_move);
    }

    // The key history above the root is the search's scratch space.
    static testing::AssertionResult unchanged_since(const Position& before) {
        Position after = pos;
        const int32_t keep = before.move_number + 1;
        std::copy(before.hash_history + keep, before.hash_history + HASH_HISTORY_SIZE, after.hash_history + keep);
        return same_position(before, after);
    }
};

TEST_F(SearchTest, FindsMatesAtSmallDepths) {
    struct Case {
        const char* name;
        Variant variant;
        const char* fen;
        const char* holding;
        int32_t depth;
        int32_t score;
        const char* first_moves;  // the mating first moves, blank-separated
    } cases[] = {
        {"back_rank", VARIANT_NORMAL, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", 1, MATE_SCORE - 2, "a1a8"},
        {"back_rank_black", VARIANT_NORMAL, "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "", 1, MATE_SCORE - 2, "a8a1"},
        {"scholar", VARIANT_NORMAL, "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "", 2,
         MATE_SCORE - 2, "f3f7"},
        {"rook_ladder", VARIANT_NORMAL, "7k/8/8/8/8/8/8/RR4K1 w - - 0 1", "", 3, MATE_SCORE - 4, "a1a7 b1b7"},
        {"smothered_drop", VARIANT_CRAZYHOUSE, "6rk/6pp/8/8/8/8/8/6K1 w - - 0 1", "holding [N] []", 2, MATE_SCORE - 2,
         "N@f7"},
        {"back_rank_drop", VARIANT_CRAZYHOUSE, "6k1/5ppp/8/8/8/8/8/6K1 w - - 0 1", "holding [R] []", 2, MATE_SCORE - 2,
         "R@a8 R@b8 R@c8 R@d8 R@e8"},
        // Q@g8+ Rxg8 N@f7#: the queen is given up to smother the king.
        {"queen_sacrifice_then_smother", VARIANT_CRAZYHOUSE, "5r1k/6pp/8/8/8/8/B7/6K1 w - - 0 1", "holding [QN] []", 3,
         MATE_SCORE - 4, "Q@g8"},
        // Losers: Ra6 and bxa6 must follow, leaving White its bare king. The
        // capture is found beyond the horizon, where it is compulsory.
        {"losers_last_piece_given", VARIANT_LOSERS, "4k3/1p6/8/8/8/8/8/R6K w - - 0 1", "", 1, MATE_SCORE - 3, "a1a6"},
    };
    for (const Case& c : cases) {
        start(c.variant, c.fen, c.holding, c.depth);
        const Position before = pos;
        EXPECT_EQ(search(main_searcher, FULL_ALPHA, FULL_BETA, c.depth, 0), c.score) << c.name;
        EXPECT_TRUE(unchanged_since(before)) << c.name;
        const Move best = main_searcher.pv_table[1][1];
        std::istringstream allowed(c.first_moves);
        bool listed = false;
        for (std::string m; allowed >> m;) listed = listed || m == coord(best);
        EXPECT_TRUE(listed) << c.name << " played " << coord(best);
        if (c.score == MATE_SCORE - 2 && listed) {
            pos.ply = 0;
            make_move(pos, &best, 0);
            EXPECT_TRUE(side_to_move_mated()) << c.name;
            unmake_move(pos, &best, 0);
        }
    }
}

// Deep enough that late quiet moves are searched shallower first. Every
// mate in two here starts with a quiet king move (Kb6 or Kc7; the checks
// mate later), which must come back through the full-depth re-search.
TEST_F(SearchTest, QuietMateSurvivesTheReductionsInBothModes) {
    for (const SearchMode mode : {SEARCH_CLASSIC, SEARCH_SELECTIVE}) {
        start(VARIANT_NORMAL, "k7/8/2K5/8/8/8/8/7R w - - 0 1", "", 7);
        main_searcher.mode = mode;
        EXPECT_EQ(search(main_searcher, FULL_ALPHA, FULL_BETA, 7, 0), MATE_SCORE - 4) << "mode " << mode;
        const std::string best = coord(main_searcher.pv_table[1][1]);
        EXPECT_TRUE(best == "c6b6" || best == "c6c7") << "mode " << mode << " played " << best;
    }
    main_searcher.mode = SEARCH_SELECTIVE;
}

TEST_F(SearchTest, TerminalPositionsScoreByVariant) {
    // Nothing on White's side can move: king boxed in by its own blocked men.
    const char* immobile = "7k/8/8/8/1p6/1Pp5/BRP5/KB6 w - - 0 1";
    struct Case {
        const char* name;
        Variant variant;
        const char* fen;
        int32_t ply;
        int32_t score;
    } cases[] = {
        {"mated_at_ply_5", VARIANT_NORMAL, "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 5, 5 - MATE_SCORE},
        {"stalemate", VARIANT_NORMAL, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, 0},
        {"crazyhouse_mated", VARIANT_CRAZYHOUSE, "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 3, 3 - MATE_SCORE},
        // An empty list is stalemate in normal chess and crazyhouse...
        {"no_move_generated_normal", VARIANT_NORMAL, immobile, 1, 0},
        {"no_move_generated_crazyhouse", VARIANT_CRAZYHOUSE, immobile, 1, 0},
        // ...but a win where having no move wins.
        {"no_move_generated_losers", VARIANT_LOSERS, immobile, 1, MATE_SCORE - 1},
        {"suicide_no_pieces_left", VARIANT_SUICIDE, "8/8/8/8/8/8/8/k7 w - - 0 1", 2, MATE_SCORE - 2},
        // Losers: mated or stalemated, the side to move has won.
        {"losers_mated", VARIANT_LOSERS, "8/8/8/8/8/p4k2/P5q1/7K w - - 0 1", 1, MATE_SCORE - 1},
        {"losers_stalemated", VARIANT_LOSERS, "7k/5Q2/6K1/p7/P7/8/8/8 b - - 0 1", 1, MATE_SCORE - 1},
    };
    for (const Case& c : cases) {
        start(c.variant, c.fen, "", 3);
        pos.ply = c.ply;
        pos.hash_history[pos.move_number + pos.ply - 1] = pos.hash;
        EXPECT_EQ(search(main_searcher, FULL_ALPHA, FULL_BETA, 2, 0), c.score) << c.name;
        // The result is stored for the next visit (with the threat flag, since
        // there is no move, so a probe one ply shallower reads it).
        int32_t score = 0, best = 0, threat = 0;
        EXPECT_EQ(tt_probe(pos, 1, &score, &best, &threat), TT_EXACT) << c.name;
        EXPECT_EQ(score, c.score) << c.name;
    }
    setup_board(VARIANT_NORMAL, immobile);
    EXPECT_EQ(generated_moves_text(), "");
}

TEST_F(SearchTest, RepeatedPositionScoresZeroBeforeTheTable) {
    const char* queen_up = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    start(VARIANT_NORMAL, queen_up, "", 2);
    EXPECT_GT(search(main_searcher, FULL_ALPHA, FULL_BETA, 2, 0), 500);

    // Four plies of the tree that come back to the root position.
    start(VARIANT_NORMAL, queen_up, "", 2);
    for (const char* text : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
        const Move m = find_move(pos, text);
        make_move(pos, &m, 0);
        record_move(main_searcher, m);
    }
    tt.probes = 0;
    EXPECT_EQ(search(main_searcher, FULL_ALPHA, FULL_BETA, 2, 0), 0);
    EXPECT_EQ(tt.probes, 0);
}

TEST_F(SearchTest, ThreatFlagStoredForForcedAndThreatenedNodes) {
    struct Case {
        const char* name;
        const char* fen;
        int32_t depth;
        int32_t threat;
    } cases[] = {
        // Kxb2 is the only legal reply to the check.
        {"single_reply", "k7/8/8/8/8/8/1r6/K1r5 w - - 0 1", 2, 1},
        // Passing would allow Rxa1 mate (a capture, so Black tries it first):
        // the null move reports the threat.
        {"null_move_mate_threat", "r5k1/8/8/8/8/8/5PPP/N5K1 w - - 0 1", 4, 1},
        {"quiet", "6k1/8/8/8/8/8/5PPP/N5K1 w - - 0 1", 4, 0},
    };
    for (const Case& c : cases) {
        start(VARIANT_NORMAL, c.fen, "", c.depth);
        game_phase = PHASE_MIDDLEGAME;  // the null move is off in the endgame
        main_searcher.stats.threat_extensions = 0;
        search(main_searcher, FULL_ALPHA, FULL_BETA, c.depth, 0);
        int32_t score = 0, best = 0, threat = -1;
        EXPECT_NE(tt_probe(pos, 0, &score, &best, &threat), TT_MISS) << c.name;
        EXPECT_EQ(threat, c.threat) << c.name;
        if (c.threat) {
            // The flag asks the next visit for one more ply than the search had.
            EXPECT_EQ(tt_probe(pos, c.depth + 1, &score, &best, &threat), TT_SHALLOW) << c.name;
        }
    }
}

TEST_F(SearchTest, FutilitySkipsQuietMovesButSearchesWinningCapture) {
    // White is a knight down (M = -310); Rxd5 wins it back.
    const char* fen = "1r4k1/8/8/3n4/8/8/8/3R2K1 w - - 0 1";
    for (int32_t on : {1, 0}) {
        start(VARIANT_NORMAL, fen, "", 2);
        game_phase = PHASE_MIDDLEGAME;
        search_request.switches.futility = on;
        // The capture raises alpha without a cut, so the quiet moves follow it.
        const int32_t score = search(main_searcher, -150, 500, 1, 0);
        EXPECT_GT(score, -150) << "futility " << on;
        EXPECT_LT(score, 500) << "futility " << on;
        EXPECT_EQ(main_searcher.stats.razor_material > 0, on == 1) << "futility " << on;
    }
}

TEST_F(SearchTest, StopPollUnwindsOnlyAfterTheFirstIteration) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1";
    struct Case {
        int32_t iteration;
        int64_t first_nodes;  // 1: the first poll comes deep inside the tree
        int32_t stopped;
    } cases[] = {{1, 0, 0}, {1, 1, 0}, {2, 0, 1}, {5, 1, 1}};
    for (const Case& c : cases) {
        start(VARIANT_NORMAL, fen, "", c.iteration);
        // The capture search counts two nodes for a legal capture, so a poll
        // can be stepped over; these counts are the classic search's tree.
        main_searcher.mode = SEARCH_CLASSIC;
        const Position before = pos;
        main_searcher.nodes = c.first_nodes;
        time_for_move = 0;  // already used up
        const int32_t score = search(main_searcher, FULL_ALPHA, FULL_BETA, 5, 0);
        EXPECT_EQ(main_searcher.stopped, c.stopped) << c.iteration;
        EXPECT_TRUE(unchanged_since(before)) << c.iteration;
        if (c.stopped) {
            EXPECT_EQ(score, 0) << c.iteration;
            // Capture searches under way finish their own node first.
            EXPECT_GE(main_searcher.nodes, c.first_nodes ? 4096 : 0) << c.iteration;
            EXPECT_LT(main_searcher.nodes, c.first_nodes ? 4096 + 64 : 1) << c.iteration;
        } else {
            EXPECT_GT(main_searcher.nodes, 4096) << c.iteration;
        }
    }
    main_searcher.mode = SEARCH_SELECTIVE;
}

TEST_F(SearchTest, PositionUnchangedAfterSearchInEveryVariant) {
    const BoardCase cases[] = {
        {VARIANT_NORMAL, "r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP3/2N2N2/PPPQ1PPP/R3KB1R w KQkq d6 0 1", ""},
        {VARIANT_NORMAL, "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1", ""},
        {VARIANT_CRAZYHOUSE, "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1",
         "holding [PN] [bp]"},
        {VARIANT_BUGHOUSE, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", "holding [Q] [r]"},
        {VARIANT_SUICIDE, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 1", ""},
        {VARIANT_LOSERS, "rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 1", ""},
    };
    for (const BoardCase& c : cases) {
        start(c.variant, c.fen, c.holding, 3);
        search_request.switches.drop_pruning = 1;
        const Position before = pos;
        search(main_searcher, FULL_ALPHA, FULL_BETA, 3, 0);
        EXPECT_TRUE(unchanged_since(before)) << c.fen;
        EXPECT_GT(main_searcher.nodes, 0) << c.fen;
    }
}

TEST_F(SearchTest, NodesNearThePlyBoundAreScoredStatically) {
    struct Case {
        const char* name;
        Variant variant;
        const char* fen;
        const char* holding;
        int32_t move_number, root_ply, depth;
    } cases[] = {
        // Checks everywhere, extended at every ply, capture search 120 plies deep.
        {"queens_check_at_ply_93", VARIANT_NORMAL, "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", "", 0, 93, 8},
        {"full_record", VARIANT_NORMAL, "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", "", MAX_GAME_MOVES, 93, 8},
        {"drop_checks", VARIANT_CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "holding [QRN] [qrn]", 0, 95, 6},
        // A remaining depth far beyond the 8-bit table field.
        {"depth_130", VARIANT_NORMAL, "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", "", 0, 97, 130},
    };
    for (const Case& c : cases) {
        start(c.variant, c.fen, c.holding, 40);
        game_phase = PHASE_MIDDLEGAME;
        pos.move_number = c.move_number;
        pos.ply = c.root_ply;
        pos.hash_history[pos.move_number + pos.ply - 1] = pos.hash;
        const Position before = pos;
        const int32_t score = search(main_searcher, FULL_ALPHA, FULL_BETA, c.depth, 0);
        EXPECT_GT(score, -MATE_BOUND) << c.name;
        EXPECT_LT(score, MATE_BOUND) << c.name;
        EXPECT_TRUE(unchanged_since(before)) << c.name;
        // The root's entry keeps a depth that still answers deep probes.
        int32_t s = 0, best = 0, threat = 0;
        const int32_t r = tt_probe(pos, std::min(c.depth, 100), &s, &best, &threat);
        EXPECT_TRUE(r == TT_EXACT || r == TT_LOWER || r == TT_UPPER) << c.name << " probe " << r;
    }
}

TEST_F(SearchTest, CountAttackersByGroups) {
    struct Case {
        const char* name;
        const char* fen;
        const char* square;
        int32_t side;
        int32_t count;
    } cases[] = {
        // The king ends the orthogonal group, so the rook on a later line is
        // not seen; a rook on an earlier line still counts.
        {"king_hides_rook", "7k/8/8/4K3/8/8/8/4R3 w - - 0 1", "e4", 1, 1},
        {"rook_before_king", "7k/8/8/8/8/8/3K4/4R3 w - - 0 1", "e2", 1, 2},
        {"rook_alone", "7k/8/8/8/8/8/8/4R1K1 w - - 0 1", "e4", 1, 1},
        {"rook_and_queen", "7k/8/8/8/Q7/8/8/4R1K1 w - - 0 1", "e4", 1, 2},
        {"blocked_rook", "7k/8/8/8/8/4n3/8/4R1K1 w - - 0 1", "e4", 1, 0},
        {"white_pawns_from_below", "7k/8/8/8/8/3P1P2/8/6K1 w - - 0 1", "e4", 1, 1},
        {"black_pawns_from_above", "7k/8/3p1p2/8/8/8/8/6K1 w - - 0 1", "e5", 0, 1},
        {"pawn_behind_does_not_attack", "7k/8/3p4/8/8/8/8/6K1 w - - 0 1", "e7", 0, 0},
        {"bishop_and_queen_diagonals", "7k/8/8/8/8/8/1B6/q5K1 w - - 0 1", "d4", 1, 1},
        {"black_bishop_and_queen", "7k/8/8/8/8/8/1b6/q5K1 w - - 0 1", "e5", 0, 1},
        {"two_knights_and_bishop", "7k/8/3N4/8/8/8/5N2/1B4K1 w - - 0 1", "e4", 1, 3},
        {"wrong_side", "7k/8/3N4/8/8/8/5N2/1B4K1 w - - 0 1", "e4", 0, 0},
    };
    for (const Case& c : cases) {
        setup_board(VARIANT_CRAZYHOUSE, c.fen);
        const int32_t sq = square_at(c.square[0] - 'a' + 1, c.square[1] - '0');
        EXPECT_EQ(count_attackers(pos, sq, c.side), c.count) << c.name;
    }
    EXPECT_EQ(count_attackers(pos, 0, 1), 0);
    EXPECT_EQ(count_attackers(pos, SQ_A1 - 1, 1), 0);
}

struct StopCase {
    const char* name;
    int32_t input_waiting, go_fast, iteration;
    int32_t stopped;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// The host is asked at the first node and every 4096 after it.
const StopCase stop_cases[] = {
    {"input_stops", 1, 0, 2, 1},
    {"nothing_waiting", 0, 0, 2, 0},
    {"hurrying_partner_ignores_input", 1, 1, 2, 0},
    {"first_iteration_always_ends", 1, 0, 1, 0},
};

class SearchStop : public SearchTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SearchStop, WaitingInputAsTheHostReportsIt) {
    const StopCase& c = GetParam();
    start(VARIANT_NORMAL, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "", c.iteration);
    begin_search(SearchRequest{.go_fast = c.go_fast}, fake_host);
    fake_input_waiting = c.input_waiting;
    fake_polls = 0;
    search(main_searcher, FULL_ALPHA, FULL_BETA, 3, 0);
    EXPECT_EQ(main_searcher.stopped, c.stopped);
    EXPECT_GT(fake_polls, 0);
}

INSTANTIATE_TEST_SUITE_P(Host, SearchStop, ::testing::ValuesIn(stop_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
