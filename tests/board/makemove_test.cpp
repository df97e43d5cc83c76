// make_move followed by unmake_move must give back the position exactly, and
// the incremental keys and piece list must agree with the board in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/position_check.h"
#include "support/board_setup.h"

namespace {

// The placement key predicted from the set-up board: the keys of the
// set-up's non-piece squares stay in, only piece keys come and go.
uint32_t expected_hash(const int32_t* setup_board_codes) {
    uint32_t h = HASH_SEED;
    for (int s = 0; s < BOARD_SQUARES; ++s) {
        if (!is_piece(setup_board_codes[s])) h ^= zobrist[setup_board_codes[s]][s];
        if (is_piece(pos.board[s])) h ^= zobrist[pos.board[s]][s];
    }
    return h;
}

// The holding keys of the current counts, columns 1 upwards.
uint32_t hand_keys() {
    uint32_t h = 0;
    for (int side = 0; side < 2; ++side)
        for (int c = PC_WP; c <= PC_BB; ++c)
            for (int k = 1; k <= pos.hand[side][c]; ++k) h ^= zobrist[c][k];
    return h;
}

struct Walk {
    int32_t setup_board_codes[BOARD_SQUARES];
    uint32_t hold_offset;  // what the holding parser keyed beyond the counts
    int64_t moves_tried = 0;
};

void walk(Walk& w, int depth, const std::string& line) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    char text[COORD_TEXT_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        move_to_coord(list[i], text);
        const std::string here = line + " " + text;
        const Position before = pos;
        make_move(pos, list, i);
        ++w.moves_tried;
        ASSERT_TRUE(piece_list_consistent()) << "after" << here;
        ASSERT_EQ(pos.hash, expected_hash(w.setup_board_codes)) << "after" << here;
        ASSERT_EQ(pos.hold_hash ^ hand_keys(), w.hold_offset) << "after" << here;
        if (depth > 1 && last_move_legal(pos, list, i)) walk(w, depth - 1, here);
        unmake_move(pos, list, i);
        ASSERT_TRUE(same_position(before, pos)) << "unmaking" << here;
        if (testing::Test::HasFatalFailure()) return;
    }
}

struct WalkCase {
    const char* name;
    BoardCase board;
    const char* game_moves;  // played first, at the game level
    int depth;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

const WalkCase walk_cases[] = {
    {"normal_castling_and_en_passant",
     {VARIANT_NORMAL, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""},
     "",
     3},
    {"normal_promotions",
     {VARIANT_NORMAL, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", ""},
     "",
     3},
    {"normal_en_passant_square_set",
     {VARIANT_NORMAL, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", ""},
     "",
     3},
    {"crazyhouse_hands",
     {VARIANT_CRAZYHOUSE, "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3", "holding [N] [q]"},
     "",
     2},
    {"crazyhouse_castling_promotion",
     {VARIANT_CRAZYHOUSE, "r3k2r/1P3ppp/8/8/8/8/5PPP/R3K2R w KQkq - 0 1", "holding [] [n]"},
     "",
     3},
    // The promoted queen is taken at once, leaving a marked hole that the
    // next drop fills.
    {"crazyhouse_promoted_piece_in_play",
     {VARIANT_CRAZYHOUSE, "4k3/P7/8/8/8/8/r7/4K3 w - - 0 1", "holding [N] [b]"},
     "a7a8q",
     3},
    {"bughouse_hands",
     {VARIANT_BUGHOUSE, "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3", "holding [N] [q]"},
     "",
     2},
    {"bughouse_en_passant",
     {VARIANT_BUGHOUSE, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "holding [Q] [nn]"},
     "",
     2},
    {"suicide_start",
     {VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
     "e2e4 d7d5",
     3},
    {"suicide_castling", {VARIANT_SUICIDE, "1n2k1n1/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""}, "", 3},
    {"suicide_en_passant_and_king_capture", {VARIANT_SUICIDE, "8/1P4k1/8/3pP3/8/8/8/8 w - d6 0 1", ""}, "", 4},
    {"losers_open", {VARIANT_LOSERS, "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3", ""}, "", 2},
    {"losers_castling_promotion", {VARIANT_LOSERS, "r3k2r/1P3ppp/8/8/8/8/5PPP/R3K2R w KQkq - 0 1", ""}, "", 3},
};

class MakeUnmake : public ::testing::TestWithParam<WalkCase> {};

TEST_P(MakeUnmake, RestoresEveryFieldAndKeepsCountersExact) {
    const WalkCase& c = GetParam();
    setup_board(c.board);
    Walk w;
    std::copy(pos.board, pos.board + BOARD_SQUARES, w.setup_board_codes);
    std::istringstream moves(c.game_moves);
    for (std::string m; moves >> m;) play_game_move(m.c_str());
    w.hold_offset = pos.hold_hash ^ hand_keys();
    walk(w, c.depth, "");
    EXPECT_GT(w.moves_tried, 0);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, MakeUnmake, ::testing::ValuesIn(walk_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random lines far deeper than the walks above, moves made and taken back
// in random turns: slots freed by captures many plies back are refilled by
// the drops of either side, pawns promote late. The piece list and the slot
// masks must agree with the board after every step and after a rebuild.
const BoardCase playout_cases[] = {
    {VARIANT_NORMAL, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""},
    {VARIANT_CRAZYHOUSE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
    {VARIANT_BUGHOUSE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "holding [QRBNPP] [qrbnpp]"},
    {VARIANT_SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", ""},
    {VARIANT_LOSERS, "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1", ""},
};

// Makes a random legal move onto line[pos.ply]; false when there is none.
bool make_random_move(Move* line, std::mt19937& rng) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    if (n == 0) return false;
    const int32_t first = static_cast<int32_t>(rng() % static_cast<uint32_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        Move* m = &line[pos.ply];
        *m = list[(first + j) % n];
        make_move(pos, m, 0);
        if (last_move_legal(pos, m, 0)) return true;
        unmake_move(pos, m, 0);
    }
    return false;
}

TEST(SlotMasks, FollowRandomLinesInEveryVariant) {
    std::mt19937 rng(20240607);
    for (const BoardCase& c : playout_cases) {
        for (int game = 0; game < 30; ++game) {
            setup_board(c);
            const Position start = pos;
            Move line[MAX_PLY];
            for (int step = 0; step < 400; ++step) {
                const bool back = pos.ply == MAX_PLY - 1 || (pos.ply > 0 && rng() % 4 == 0);
                if (back) {
                    unmake_move(pos, line, pos.ply - 1);
                } else if (!make_random_move(line, rng)) {
                    break;
                }
                ASSERT_TRUE(piece_list_consistent()) << "variant " << c.variant << ", game " << game << ", step "
                                                     << step << (back ? ", taking back" : "");
            }
            const Position reached = pos;
            rebuild_piece_list(pos);
            ASSERT_TRUE(piece_list_consistent()) << "variant " << c.variant << ", game " << game << ", rebuilt";
            pos = reached;
            while (pos.ply > 0) unmake_move(pos, line, pos.ply - 1);
            // Suicide reads no king square: a captured king's stays behind,
            // and the moves of a king from promotion overwrite it for good.
            if (c.variant == VARIANT_SUICIDE) {
                pos.white_king = start.white_king;
                pos.black_king = start.black_king;
            }
            ASSERT_TRUE(same_position(start, pos)) << "variant " << c.variant << ", game " << game;
        }
    }
}

// A captured piece that came from promotion goes to the capturer's hand as a
// pawn, also after the piece has moved and the list has been rebuilt.
struct PromotedCase {
    const char* name;
    const char* fen;
    const char* game_moves;
    const char* capture;
    int32_t pawns, queens, hand_material, material_change;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PromotedCase& c, std::ostream* os) { *os << c.name; }

const PromotedCase promoted_cases[] = {
    {"promoted_queen_taken_at_once", "4k3/P7/8/8/8/8/r7/4K3 w - - 0 1", "a7a8q", "a2a8", 1, 0, -100, -900},
    {"promoted_queen_taken_after_moving", "4k3/P7/8/8/8/8/r7/4K3 w - - 0 1", "a7a8q e8e7 a8a4", "a2a4", 1, 0, -100,
     -900},
    {"queen_from_setup_taken", "Q3k3/8/8/8/8/8/r7/4K3 b - - 0 1", "", "a2a8", 0, 1, -800, -1600},
};

class CrazyhousePromoted : public ::testing::TestWithParam<PromotedCase> {};

TEST_P(CrazyhousePromoted, CapturerReceivesPawnForPromotedPiece) {
    const PromotedCase& c = GetParam();
    setup_board(VARIANT_CRAZYHOUSE, c.fen);
    std::istringstream moves(c.game_moves);
    for (std::string m; moves >> m;) play_game_move(m.c_str());
    const Position before = pos;
    const Move m = find_move(c.capture);
    make_move(pos, &m, 0);
    EXPECT_EQ(pos.hand[1][PC_BP], c.pawns);
    EXPECT_EQ(pos.hand[1][PC_BQ], c.queens);
    EXPECT_EQ(pos.hand_material[1], c.hand_material);
    EXPECT_EQ(pos.material_sum - before.material_sum, c.material_change);
    unmake_move(pos, &m, 0);
    EXPECT_TRUE(same_position(before, pos));
}

INSTANTIATE_TEST_SUITE_P(Board, CrazyhousePromoted, ::testing::ValuesIn(promoted_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A capture and its take-back under different variants, as after a
// "variant" command in the middle of a game: the take-back must give back
// exactly what the capture credited, whatever the variant now says.
struct SwitchCase {
    const char* name;
    const char* fen;
    const char* capture;
};

const SwitchCase switch_cases[] = {
    {"plain_capture", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5"},
    {"en_passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6"},
    {"promoted_piece_taken", "4k3/P7/8/8/8/8/r7/4K3 w - - 0 1", "a7a8q a2a8"},
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class VariantSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(VariantSwitch, TakeBackRestoresTheHoldingsTheCaptureChanged) {
    const SwitchCase& c = GetParam();
    const Variant all[] = {VARIANT_CRAZYHOUSE, VARIANT_BUGHOUSE, VARIANT_NORMAL, VARIANT_SUICIDE, VARIANT_LOSERS};
    for (Variant made : all) {
        for (Variant taken_back : all) {
            setup_board(made, c.fen);
            std::istringstream moves(c.capture);
            std::vector<std::string> texts;
            for (std::string m; moves >> m;) texts.push_back(m);
            for (size_t k = 0; k + 1 < texts.size(); ++k) play_game_move(texts[k].c_str());
            const Position before = pos;
            const Move m = find_move(texts.back().c_str());
            make_move(pos, &m, 0);
            variant = taken_back;
            unmake_move(pos, &m, 0);
            variant = made;
            EXPECT_TRUE(same_position(before, pos)) << "made under " << made << ", taken back under " << taken_back;
            for (int side = 0; side < 2; ++side)
                for (int code = 0; code < 16; ++code) ASSERT_GE(pos.hand[side][code], 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Board, VariantSwitch, ::testing::ValuesIn(switch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
