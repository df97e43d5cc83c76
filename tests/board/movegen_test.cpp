// The generation order that move ordering, books and learning files depend
// on, the room a move list needs, and the count taken without a list.
#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/board_setup.h"

namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& w : list) out += (out.empty() ? "" : " ") + w;
    return out;
}

bool is_drop(const std::string& move) { return move.size() > 1 && move[1] == '@'; }

// The generated moves that start with `origin` ("" for all, "@" for drops).
std::string moves_from(const char* origin, GenMode mode = GEN_ALL) {
    std::vector<std::string> picked;
    for (const std::string& m : words(generated_moves_text(mode))) {
        const bool keep = *origin == '\0' || (*origin == '@' ? is_drop(m) : m.rfind(origin, 0) == 0);
        if (keep) picked.push_back(m);
    }
    return joined(picked);
}

struct OrderCase {
    const char* name;
    BoardCase board;
    int32_t captures_only;
    const char* origin;
    const char* expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// Sixty pieces leave only h1, e4, e5 and h8 empty: the drop lists stay short
// and still meet both ranks where pawns may not be dropped.
constexpr const char* crowded = "rnbqkbn1/pppppppp/pppppppp/pppp1ppp/PPPP1PPP/PPPPPPPP/PPPPPPPP/RNBQKBN1 w - - 0 1";
constexpr const char* crowded_black =
    "rnbqkbn1/pppppppp/pppppppp/pppp1ppp/PPPP1PPP/PPPPPPPP/PPPPPPPP/RNBQKBN1 b - - 0 1";

const OrderCase order_cases[] = {
    {"initial_white",
     {VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
     0,
     "",
     "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4"},
    {"initial_black",
     {VARIANT_NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", ""},
     0,
     "",
     "a7a6 a7a5 b7b6 b7b5 c7c6 c7c5 d7d6 d7d5 e7e6 e7e5 f7f6 f7f5 g7g6 g7g5 h7h6 h7h5 b8c6 b8a6 g8h6 g8f6"},
    {"promotions_push_then_capture",
     {VARIANT_NORMAL, "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", ""},
     0,
     "b7",
     "b7b8q b7b8r b7b8b b7b8n b7a8q b7a8r b7a8b b7a8n"},
    {"promotions_listed_among_captures_only",
     {VARIANT_NORMAL, "4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", ""},
     1,
     "",
     "g2g1q g2g1r g2g1b g2g1n g2h1q g2h1r g2h1b g2h1n"},
    {"suicide_king_promotion",
     {VARIANT_SUICIDE, "8/1P6/8/8/8/8/8/k7 w - - 0 1", ""},
     0,
     "",
     "b7b8q b7b8r b7b8b b7b8n b7b8k"},
    {"suicide_king_promotion_on_compulsory_capture",
     {VARIANT_SUICIDE, "r7/1P6/8/8/8/8/8/k7 w - - 0 1", ""},
     0,
     "",
     "b7a8q b7a8r b7a8b b7a8n b7a8k"},
    {"drops_by_square_then_piece",
     {VARIANT_CRAZYHOUSE, crowded, "holding [QRBN] []"},
     0,
     "@",
     "N@h1 B@h1 R@h1 Q@h1 P@e4 N@e4 B@e4 R@e4 Q@e4 P@e5 N@e5 B@e5 R@e5 Q@e5 N@h8 B@h8 R@h8 Q@h8"},
    {"drops_pawn_and_knight", {VARIANT_CRAZYHOUSE, crowded, "holding [N] []"}, 0, "@", "N@h1 P@e4 N@e4 P@e5 N@e5 N@h8"},
    {"drops_black", {VARIANT_BUGHOUSE, crowded_black, "holding [] [qp]"}, 0, "@", "q@h1 p@e4 q@e4 p@e5 q@e5 q@h8"},
    {"no_drops_among_captures_only", {VARIANT_CRAZYHOUSE, crowded, "holding [QRBN] []"}, 1, "@", ""},
    {"castling_white_short_then_long",
     {VARIANT_NORMAL, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ""},
     0,
     "e1",
     "e1f2 e1d2 e1e2 e1f1 e1d1 e1g1 e1c1"},
    {"castling_black_short_then_long",
     {VARIANT_NORMAL, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ""},
     0,
     "e8",
     "e8d7 e8f7 e8e7 e8f8 e8d8 e8g8 e8c8"},
    {"castling_long_only",
     {VARIANT_CRAZYHOUSE, "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", ""},
     0,
     "e1",
     "e1f2 e1d2 e1e2 e1f1 e1d1 e1c1"},
    {"castling_in_suicide",
     {VARIANT_SUICIDE, "1n2k1n1/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""},
     0,
     "e1",
     "e1f2 e1d2 e1e2 e1f1 e1d1 e1g1 e1c1"},
};

class MoveGenOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(MoveGenOrder, ListsMovesInFixedOrder) {
    const OrderCase& c = GetParam();
    setup_board(c.board);
    EXPECT_EQ(moves_from(c.origin, c.captures_only ? GEN_CAPTURES : GEN_ALL), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Board, MoveGenOrder, ::testing::ValuesIn(order_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveGenDrops, ComeAfterEveryPieceMove) {
    setup_board(VARIANT_CRAZYHOUSE, crowded, "holding [QRBN] []");
    const std::vector<std::string> list = words(generated_moves_text());
    size_t first_drop = 0;
    while (first_drop < list.size() && !is_drop(list[first_drop])) ++first_drop;
    ASSERT_GT(first_drop, 0u);
    for (size_t i = first_drop; i < list.size(); ++i) EXPECT_TRUE(is_drop(list[i])) << list[i];
}

struct CapacityCase {
    const char* name;
    BoardCase board;
    int32_t more_than;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

const CapacityCase capacity_cases[] = {
    // 294 drops and the king's eight steps.
    {"bare_kings_full_hands", {VARIANT_CRAZYHOUSE, "8/8/5k2/8/3K4/8/8/8 w - - 0 1", "holding [PNBRQ] [pnbrq]"}, 300},
    {"bare_kings_full_hands_black",
     {VARIANT_CRAZYHOUSE, "8/8/5k2/8/3K4/8/8/8 b - - 0 1", "holding [PNBRQ] [pnbrq]"},
     300},
    // Found by a hill-climb over placements for the longest list.
    {"fifteen_queens_full_hand",
     {VARIANT_CRAZYHOUSE, "3Q1QBk/QQ4p1/6QK/4Q3/2Q4Q/Q4Q1Q/3Q4/1Q4Q1 w - - 0 1", "holding [PNBRQ] [pnbrq]"},
     450},
};

class MoveListCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(MoveListCapacity, LongListsFitTheList) {
    const CapacityCase& c = GetParam();
    setup_board(c.board);
    // A guard band past the list shows a write beyond it even without a
    // sanitizer.
    constexpr int guard = 64;
    static Move list[MOVE_LIST_SIZE + guard];
    const Move sentinel{-1, -1, -1, -1, -1, -1};
    for (Move& m : list) m = sentinel;
    const GenResult gen = generate_moves(pos, list, GEN_ALL);
    EXPECT_EQ(gen.king_capture, 0);
    EXPECT_GT(gen.count, c.more_than);
    EXPECT_LT(gen.count, MOVE_LIST_SIZE);
    for (int i = MOVE_LIST_SIZE; i < MOVE_LIST_SIZE + guard; ++i)
        ASSERT_TRUE(same_move(list[i], sentinel)) << "written past the list at " << i;
}

INSTANTIATE_TEST_SUITE_P(Board, MoveListCapacity, ::testing::ValuesIn(capacity_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const char* name;
    const char* fen;
    int32_t moves;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// Suicide positions and the length of their lists: with a capture on the
// board every quiet move falls away, and a promotion counts once for each
// piece, the king among them.
const CountCase suicide_count_cases[] = {
    {"initial_quiet", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 20},
    {"one_capture_among_quiet_moves", "rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP1PPPP/RNBQKBNR w - - 0 1", 1},
    {"capture_then_quiet_rays_of_the_same_rook", "1n2k1n1/8/8/8/8/p7/8/R3K2R w KQ - 0 1", 1},
    {"castling_both_ways", "1n2k1n1/8/8/8/8/8/8/R3K2R w KQ - 0 1", 26},
    {"quiet_promotions_with_king", "8/1P6/8/8/8/8/8/k7 w - - 0 1", 5},
    {"capturing_promotions_both_sides", "r1r5/1P6/8/8/8/8/8/k7 w - - 0 1", 10},
    {"capturing_promotion_drops_the_push", "1r6/P7/8/8/8/8/8/k7 w - - 0 1", 5},
    {"en_passant_alone", "8/8/8/3pP3/8/8/8/k7 w - d6 0 1", 1},
    {"en_passant_black_beside_a_capture", "8/8/8/8/3Pp3/5N2/8/K7 b - d3 0 1", 2},
    {"king_captures_king", "8/8/8/8/8/8/1k6/K7 w - - 0 1", 1},
    {"king_quiet", "8/8/8/8/8/8/8/K6k w - - 0 1", 3},
};

class SuicideMoveCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SuicideMoveCount, CountsWhatTheListHolds) {
    const CountCase& c = GetParam();
    setup_board(VARIANT_SUICIDE, c.fen);
    Move list[MOVE_LIST_SIZE];
    const int32_t listed = generate_moves(pos, list, GEN_ALL).count;
    EXPECT_EQ(listed, c.moves) << generated_moves_text();
    EXPECT_EQ(count_moves(pos), listed) << generated_moves_text();
}

INSTANTIATE_TEST_SUITE_P(Board, SuicideMoveCount, ::testing::ValuesIn(suicide_count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares the count with the list at every node of a tree; returns the
// number of nodes where they differ.
int32_t count_mismatches(int32_t depth) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    int32_t mismatches = count_moves(pos) != n;
    if (depth == 0) return mismatches;
    for (int32_t i = 0; i < n; ++i) {
        make_move(pos, list, i);
        if (last_move_legal(pos, list, i)) mismatches += count_mismatches(depth - 1);
        unmake_move(pos, list, i);
    }
    return mismatches;
}

struct WalkCase {
    const char* name;
    BoardCase board;
    int32_t depth;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

const WalkCase count_walk_cases[] = {
    {"suicide_initial", {VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", ""}, 3},
    {"suicide_open_game", {VARIANT_SUICIDE, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 1", ""}, 3},
    // Promotions either way, castling, and en passant after d7d5.
    {"suicide_promotions_castling", {VARIANT_SUICIDE, "4k2r/1P1p4/8/4P3/8/8/6p1/R3K3 w Qk - 0 1", ""}, 3},
    {"normal_king_captures", {VARIANT_NORMAL, "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1", ""}, 3},
    // Drops make wide trees: two plies meet both hands.
    {"crazyhouse_drops",
     {VARIANT_CRAZYHOUSE, "r3k2r/pp3ppp/8/3pP3/8/8/PP3PPP/R3K2R w KQkq d6 0 1", "holding [QN] [rp]"},
     2},
};

class MoveCountWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(MoveCountWalk, CountMatchesListAtEveryNode) {
    setup_board(GetParam().board);
    EXPECT_EQ(count_mismatches(GetParam().depth), 0);
}

INSTANTIATE_TEST_SUITE_P(Board, MoveCountWalk, ::testing::ValuesIn(count_walk_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
