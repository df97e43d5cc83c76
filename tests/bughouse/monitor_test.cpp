#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/position_check.h"
#include "bughouse/monitor.h"
#include "bughouse/partner.h"
#include "support/board_setup.h"

namespace {

struct Flags {
    int32_t p, n, b, r, q;
    bool operator==(const Flags&) const = default;
};

void PrintTo(const Flags& f, std::ostream* os) {
    *os << "{p " << f.p << ", n " << f.n << ", b " << f.b << ", r " << f.r << ", q " << f.q << "}";
}

void store(const Flags& f) {
    drop_mates.p = f.p;
    drop_mates.n = f.n;
    drop_mates.b = f.b;
    drop_mates.r = f.r;
    drop_mates.q = f.q;
}

Flags stored() { return {drop_mates.p, drop_mates.n, drop_mates.b, drop_mates.r, drop_mates.q}; }

std::string run_monitor() {
    testing::internal::CaptureStdout();
    drop_mate_monitor(pos, 0);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The engine (Black) on a8 against a king on b6: any drop that takes b8
// without check leaves it no move, so pawn, knight and bishop only stalemate.
const char* const boxed_king = "k7/8/1K6/8/8/8/8/8 w - - 0 1";
// The same with a free black pawn: only a rook or a queen mates.
const char* const boxed_with_pawn = "k7/7p/1K6/8/8/8/8/8 w - - 0 1";
// The colours swapped: the engine plays White, Black is to move.
const char* const boxed_white = "8/8/8/8/8/1k6/7P/K7 b - - 0 1";

const char* const rook_queen = "tellics ptell ---r\ntellics ptell ---q\n";

struct MonitorCase {
    const char* name;
    BoardCase board;
    Flags before;
    int32_t waiting;  // piece_wait before the run
    const char* told;
    Flags after;
    bool released;  // the waiting partner was told to go
};

void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

const MonitorCase monitor_cases[] = {
    // clang-format off
    {"stalemate_counts_as_mate", {VARIANT_BUGHOUSE, boxed_king, ""}, {0, 0, 0, 0, 0}, 0,
     // clang-format on
     "tellics ptell ---p\ntellics ptell ---n\ntellics ptell ---b\ntellics ptell ---r\ntellics ptell ---q\n",
     // clang-format off
     {1, 1, 1, 1, 1}, false},
    {"rook_and_queen_mate", {VARIANT_BUGHOUSE, boxed_with_pawn, ""}, {0, 0, 0, 0, 0}, 0, rook_queen,
     {0, 0, 0, 1, 1}, false},
    {"engine_playing_white", {VARIANT_BUGHOUSE, boxed_white, ""}, {0, 0, 0, 0, 0}, 0, rook_queen,
     {0, 0, 0, 1, 1}, false},
    {"withdrawals_first_then_go", {VARIANT_BUGHOUSE, boxed_with_pawn, ""}, {1, 1, 0, 0, 0}, 1,
     // clang-format on
     "tellics ptell p doesn't mate me anymore\ntellics ptell n doesn't mate me anymore\n"
     "tellics ptell ---r\ntellics ptell ---q\ntellics ptell go\n",
     // clang-format off
     {0, 0, 0, 1, 1}, true},
    {"standing_request_not_repeated", {VARIANT_BUGHOUSE, boxed_with_pawn, ""}, {0, 0, 0, 1, 1}, 1, "",
     {0, 0, 0, 1, 1}, false},
    {"new_request_does_not_release", {VARIANT_BUGHOUSE, boxed_with_pawn, ""}, {0, 0, 0, 1, 0}, 1,
     "tellics ptell ---q\n", {0, 0, 0, 1, 1}, false},
    // clang-format on
    // A held queen mates by itself, so every kind lent beside it mates too,
    // but the queen is not tested. The pawn the holding line lends White,
    // the side the engine does not play, is no real one: pawns are tested.
    // clang-format off
    {"held_queen_not_tested", {VARIANT_BUGHOUSE, boxed_with_pawn, "holding [Q] []"}, {0, 0, 0, 1, 1}, 0,
     // clang-format on
     "tellics ptell q doesn't mate me anymore\ntellics ptell ---p\ntellics ptell ---n\ntellics ptell ---b\n",
     // clang-format off
     {1, 1, 1, 1, 0}, false},
    {"lent_pawn_is_tested", {VARIANT_BUGHOUSE, boxed_king, "holding [] []"}, {0, 0, 0, 0, 0}, 0,
     // clang-format on
     "tellics ptell ---p\ntellics ptell ---n\ntellics ptell ---b\ntellics ptell ---r\ntellics ptell ---q\n",
     // clang-format off
     {1, 1, 1, 1, 1}, false},
    {"real_pawn_not_tested", {VARIANT_BUGHOUSE, boxed_king, "holding [P] []"}, {1, 0, 0, 0, 0}, 0,
     // clang-format on
     "tellics ptell p doesn't mate me anymore\ntellics ptell ---n\ntellics ptell ---b\ntellics ptell ---r\n"
     "tellics ptell ---q\n",
     // clang-format off
     {0, 1, 1, 1, 1}, false},
    {"all_withdrawn", {VARIANT_BUGHOUSE, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", ""},
     {1, 1, 1, 1, 1}, 1,
     // clang-format on
     "tellics ptell p doesn't mate me anymore\ntellics ptell n doesn't mate me anymore\n"
     "tellics ptell b doesn't mate me anymore\ntellics ptell r doesn't mate me anymore\n"
     "tellics ptell q doesn't mate me anymore\ntellics ptell go\n",
     {0, 0, 0, 0, 0},
     true},
};

class DropMateMonitor : public testing::TestWithParam<MonitorCase> {};

TEST_P(DropMateMonitor, TellsWhatChanged) {
    const MonitorCase& c = GetParam();
    setup_board(c.board);
    store(c.before);
    piece_wait = c.waiting;
    go_fast = 1;
    const Position before = pos;
    EXPECT_EQ(run_monitor(), c.told);
    EXPECT_EQ(stored(), c.after);
    EXPECT_EQ(piece_wait, c.released ? 0 : c.waiting);
    EXPECT_EQ(go_fast, c.released ? 0 : 1);
    EXPECT_TRUE(same_position(before, pos));
}

INSTANTIATE_TEST_SUITE_P(Bughouse, DropMateMonitor, testing::ValuesIn(monitor_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DropMateMonitorReset, ClearsSilentlySoTheThreatIsToldAgain) {
    setup_board(VARIANT_BUGHOUSE, boxed_with_pawn);
    store({0, 0, 0, 0, 0});
    EXPECT_EQ(run_monitor(), rook_queen);

    testing::internal::CaptureStdout();
    drop_mate_monitor(pos, 1);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(stored(), (Flags{0, 0, 0, 0, 0}));

    EXPECT_EQ(run_monitor(), rook_queen);
}

// Lending, drops, captures, promotions, castling and en passant on both
// sides: whatever the two-ply walk did, the position comes back whole.
const BoardCase busy_positions[] = {
    {VARIANT_BUGHOUSE, "r3k2r/1P3ppp/8/3pP3/8/8/5PPP/R3K2R w KQkq d6 0 1", "holding [] [qrbnp]"},
    {VARIANT_BUGHOUSE, "r3k2r/ppp3pp/8/8/3pP3/8/1p3PPP/R3K2R b KQkq e3 0 1", "holding [QN] []"},
    {VARIANT_BUGHOUSE, boxed_with_pawn, ""},
};

TEST(DropMateMonitorPosition, LeftExactlyAsItWas) {
    for (const BoardCase& b : busy_positions) {
        SCOPED_TRACE(b.fen);
        setup_board(b);
        pos.ply = 3;  // the walk works above whatever ply it finds
        store({0, 0, 0, 0, 0});
        const Position before = pos;
        run_monitor();
        EXPECT_TRUE(same_position(before, pos));
        EXPECT_TRUE(piece_list_consistent());
    }
}

}  // namespace
