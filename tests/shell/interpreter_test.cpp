#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/setup.h"
#include "board/values.h"
#include "eval/evaluate.h"
#include "search/proof.h"
#include "search/proof_pool.h"
#include "search/timeman.h"
#include "search/tt.h"
#include "shell/config.h"
#include "shell/game.h"
#include "shell/host.h"
#include "shell/interpreter.h"
#include "support/temp_dir.h"
#include "support/board_setup.h"

namespace {

// A freshly started engine in an empty directory (no books), diagrams off.
class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_zobrist();
        tt_allocate(1024);
        ecache_allocate(1024);
        select_variant(VARIANT_BUGHOUSE);
        start_new_game();
        refresh_hash(pos);
        start_new_record(pos);
        reset_clock_settings();
        modes.xboard_mode = modes.edit_mode = modes.edit_colour = modes.force_mode = engine_side = modes.analyzing =
            modes.post_mode = 0;
        has_partner = 0;
        partner_name[0] = '\0';
        own_rating = opp_rating = 2000;
        modes.show_diagram = 0;
        limits.depth_limit = 0;
        book_line[0] = '\0';  // as a fresh engine has it, whichever test ran before
    }
    void TearDown() override {
        tt_release();
        ecache_release();
    }

    // Handles the lines in order and returns what they printed.
    std::string send(std::initializer_list<const char*> lines) {
        testing::internal::CaptureStdout();
        for (const char* l : lines) handle_line(l);
        return testing::internal::GetCapturedStdout();
    }

    TempDir dir_;
    ScopedChdir in_{dir_.path()};
};

TEST_F(InterpreterTest, ClockAndRatingCommands) {
    struct Case {
        const char* line;
        int32_t time_left, opp_time_left, moves, minutes, seconds, increment, fixed;
    };
    // Each row starts from the start-up settings: 30000 40 5 0 0, fixed 0.
    const Case cases[] = {
        {"time 5000", 5000, 0, 40, 5, 0, 0, 0},
        {"timeout 5", 30000, 0, 40, 5, 0, 0, 0},  // reads "ut 5": nothing
        {"time", 30000, 0, 40, 5, 0, 0, 0},
        {"otim 1234", 30000, 1234, 40, 5, 0, 0, 0},
        {"level 40 5 0", 30000, 30000, 40, 5, 0, 0, 0},
        {"level 0 2:30 12", 15000, 15000, 0, 2, 30, 12, 0},
        {"level 0 1", 6000, 6000, 0, 1, 0, 0, 0},  // unread increment kept
        {"level", 30000, 30000, 40, 5, 0, 0, 0},
        {"st 10", 30000, 0, 40, 5, 0, 0, 1000},
        {"st x", 30000, 0, 40, 5, 0, 0, 0},
        // Beyond the range of "%d": pinned, not wrapped to the other end.
        {"st 2147483648", 30000, 0, 40, 5, 0, 0, INT32_MAX},
        {"st 99999999999999999999", 30000, 0, 40, 5, 0, 0, INT32_MAX},
        {"st -2147483649", 30000, 0, 40, 5, 0, 0, INT32_MIN},
        {"level 40 5 2147483647", 30000, 30000, 40, 5, 0, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        reset_clock_settings();
        send({c.line});
        EXPECT_EQ(limits.clock.time_left, c.time_left) << c.line;
        EXPECT_EQ(limits.clock.opp_time_left, c.opp_time_left) << c.line;
        EXPECT_EQ(limits.clock.moves_per_control, c.moves) << c.line;
        EXPECT_EQ(limits.clock.base_minutes, c.minutes) << c.line;
        EXPECT_EQ(limits.clock.base_seconds, c.seconds) << c.line;
        EXPECT_EQ(limits.clock.increment, c.increment) << c.line;
        EXPECT_EQ(limits.clock.fixed_time, c.fixed) << c.line;
    }
    send({"st 10", "level 40 5 0"});
    EXPECT_EQ(limits.clock.fixed_time, 0);

    // Interfaces send fractional increments; they are kept to the centisecond.
    const struct {
        const char* line;
        int32_t increment_cs;
    } increments[] = {
        {"level 0 0:10 0.1", 10},  {"level 0 1 0.5", 50}, {"level 40 5 2.25", 225}, {"level 0 1 1.999", 200},
        {"level 0 2:30 12", 1200}, {"level 0 1 x", 0},    {"level 0 1 nan", 0},     {"level 0 1 1e30", INT32_MAX},
    };
    for (const auto& c : increments) {
        reset_clock_settings();
        send({c.line});
        EXPECT_EQ(increment_cs(limits.clock), c.increment_cs) << c.line;
    }
    send({"level 0 1 0.1", "level 0 2"});
    EXPECT_EQ(increment_cs(limits.clock), 10);  // an omitted increment keeps the fraction too

    send({"rating 0 1850"});
    EXPECT_EQ(own_rating, 2000);
    EXPECT_EQ(opp_rating, 1850);
    send({"rating 2100 0"});
    EXPECT_EQ(own_rating, 2100);
    EXPECT_EQ(opp_rating, 2000);
}

// "sd" limits the depth beside the clock: "st" and "level" leave it, a new
// game removes it (also one started during analysis), and the shell's
// request carries it to the search.
TEST_F(InterpreterTest, DepthLimitHoldsBesideTheClockUntilANewGame) {
    const struct {
        const char* line;
        int32_t depth;
    } cases[] = {
        {"sd 7", 7}, {"sd", 3}, {"sd x", 3}, {"sd 0", 3}, {"sd 99999999999", INT32_MAX},
    };
    for (const auto& c : cases) {
        limits.depth_limit = 3;
        send({c.line});
        EXPECT_EQ(limits.depth_limit, c.depth) << c.line;
    }
    send({"sd 4", "st 10", "level 40 5 0", "st 2"});
    EXPECT_EQ(limits.depth_limit, 4);
    EXPECT_EQ(shell_request().depth_limit, 4);
    for (const char* start : {"new", "reset"}) {
        send({"sd 4", start});
        EXPECT_EQ(limits.depth_limit, 0) << start;
    }
    modes.analyzing = 1;
    send({"sd 4", "new"});
    EXPECT_EQ(limits.depth_limit, 0);
    modes.analyzing = 0;
}

// Seconds typed at a prompt are taken as centiseconds by their readers:
// the value is pinned so that the product stays in 32 bits.
TEST(LeadingNumber, PinnedBelowTenMillion) {
    const struct {
        const char* text;
        int32_t value;
    } rows[] = {
        {"12 s", 12}, {"  -7", -7}, {"x", 0}, {"9999999", 9999999}, {"42949672", 9999999}, {"-99999999999", -9999999},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(leading_number(r.text), r.value) << r.text;
        EXPECT_LE(100LL * leading_number(r.text), INT32_MAX) << r.text;
    }
}

TEST_F(InterpreterTest, ExactAndPrefixMatchingWithCaseFolding) {
    EXPECT_EQ(send({"quit "}), "Illegal move: quit \n");
    EXPECT_EQ(send({"FROBNICATE"}), "Illegal move: frobnicate\n");
    EXPECT_EQ(send({"PING 7"}), "pong 7\n");
    EXPECT_EQ(send({"pingx"}), "pong 0\n");
    send({"FORCE"});
    EXPECT_EQ(modes.force_mode, 1);
    send({"Go"});
    EXPECT_EQ(modes.force_mode, 0);
    EXPECT_EQ(engine_side, 1);
    send({"black"});
    EXPECT_EQ(pos.white_to_move, 0);
    EXPECT_EQ(root_black, 1);
    EXPECT_EQ(engine_side, 1);
    send({"white"});
    EXPECT_EQ(pos.white_to_move, 1);
    EXPECT_EQ(engine_side, 0);
    send({"post"});
    EXPECT_EQ(modes.post_mode, 1);
    send({"post"});
    EXPECT_EQ(modes.post_mode, 0);
    send({"easy"});
    EXPECT_EQ(modes.ponder_enabled, 0);
    send({"hard"});
    EXPECT_EQ(modes.ponder_enabled, 1);
    modes.xboard_mode = 1;
    send({"post", "post"});
    EXPECT_EQ(modes.post_mode, 1);  // in xboard mode "post" always switches it on
}

// What a line no command takes is told, in each mode; blank lines and the
// protocol commands the engine leaves alone are passed over in silence.
TEST_F(InterpreterTest, UnknownCommandsAreToldInTheFormOfTheMode) {
    struct Case {
        int32_t xboard;
        const char* line;
        const char* output;
    };
    const Case cases[] = {
        {1, "FROBNICATE now", "Error (unknown command): FROBNICATE now\n"},
        {1, "nps 5000", ""},
        {1, "computer", ""},
        {1, "computerx", "Error (unknown command): computerx\n"},
        {1, "name Fred", ""},
        {1, "ics freechess.org", ""},
        {1, "", ""},
        {0, "", ""},
        {0, "  ", ""},
        {1, "?", ""},
        {1, ".", ""},
        {1, "accepted ping", ""},
    };
    for (const Case& c : cases) {
        modes.xboard_mode = c.xboard;
        EXPECT_EQ(send({c.line}), c.output) << c.xboard << " [" << c.line << "]";
    }
}

TEST_F(InterpreterTest, VariantSelection) {
    struct Case {
        int32_t xboard;
        const char* line;
        Variant want;
        const int32_t* values;
        const char* output;
    };
    // An unknown variant changes nothing and is told.
    const Case cases[] = {
        {0, "variant normal", VARIANT_NORMAL, piece_value_normal, ""},
        {0, "variant wildcastle", VARIANT_NORMAL, piece_value_normal,
         "Unknown variant: wildcastle (the variants are normal, crazyhouse, bughouse, suicide, giveaway and losers)\n"},
        {0, "VARIANT Crazyhouse", VARIANT_CRAZYHOUSE, piece_value_crazyhouse, ""},
        {1, "variant chess960", VARIANT_CRAZYHOUSE, piece_value_crazyhouse, "Error (unsupported variant): chess960\n"},
        {0, "variant suicide", VARIANT_SUICIDE, piece_value_suicide, ""},
        {0, "variant bughouse", VARIANT_BUGHOUSE, piece_value_crazyhouse, ""},
        {0, "variant giveaway", VARIANT_SUICIDE, piece_value_suicide, ""},
        {1, "variant losers", VARIANT_LOSERS, piece_value_suicide, ""},
    };
    for (const Case& c : cases) {
        modes.xboard_mode = c.xboard;
        tt.always_replace[0].key = 99;
        EXPECT_EQ(send({c.line}), c.output) << c.line;
        EXPECT_EQ(variant, c.want) << c.line;
        EXPECT_EQ(std::memcmp(piece_value, c.values, sizeof piece_value), 0) << c.line;
        EXPECT_EQ(tt.always_replace[0].key, 0u) << c.line;  // tables cleared either way
    }
}

TEST_F(InterpreterTest, MovesAreTypedInAnyCaseAndRecordedAsTyped) {
    EXPECT_EQ(send({"E2E4", "e7e5"}), "");
    EXPECT_EQ(pos.move_number, 2);
    EXPECT_STREQ(book_line, "E2E4e7e5");
    EXPECT_EQ(pos.hash_history[2], pos.hash);
    EXPECT_EQ(send({"e2e4", "e1e3", "e2e4 "}), "Illegal move: e2e4\nIllegal move: e1e3\nIllegal move: e2e4 \n");
    send({"setboard 8/8/8/8/8/8/Kp6/7k b - - 0 1"});
    EXPECT_EQ(send({"b2b1q", "a2b1"}), "");
    EXPECT_EQ(pos.board[SQ_B1], PC_WK);
}

TEST_F(InterpreterTest, LosersRefusesQuietMovesWhenACaptureExists) {
    send({"variant losers", "setboard rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"});
    EXPECT_EQ(send({"g1f3"}), "Illegal move: g1f3\n");
    EXPECT_EQ(send({"e4d5"}), "");
    EXPECT_EQ(pos.move_number, 1);
}

TEST_F(InterpreterTest, TakeBacks) {
    EXPECT_EQ(send({"undo"}), "Move number : 0\n");
    EXPECT_EQ(pos.move_number, 0);
    const uint32_t start = pos.hash;
    send({"e2e4"});
    EXPECT_EQ(send({"remove"}), "");
    EXPECT_EQ(pos.move_number, 1);  // one move: "remove" leaves it
    send({"e7e5", "g1f3"});
    EXPECT_EQ(send({"undo"}), "Move number : 3\n");
    // The book line loses the moves taken back.
    EXPECT_EQ(book_ply, 2);
    EXPECT_STREQ(book_line, "e2e4e7e5");
    send({"remove"});
    EXPECT_EQ(pos.move_number, 0);
    EXPECT_EQ(pos.hash, start);
    EXPECT_EQ(pos.white_to_move, 1);
    EXPECT_EQ(book_ply, 0);
    EXPECT_STREQ(book_line, "");
}

// A book left at some position stays left while that position is in the
// game, and is open again once a take-back goes behind it.
TEST_F(InterpreterTest, TakeBacksReturnToTheBookOnlyBehindWhereItWasLeft) {
    send({"e2e4", "e7e5"});
    book_ply = 50;  // as a probe that saw a repetition leaves it
    send({"g1f3", "b8c6"});
    send({"remove"});
    EXPECT_EQ(book_ply, 50);
    send({"undo"});
    EXPECT_EQ(book_ply, 1);
    EXPECT_STREQ(book_line, "e2e4");
    send({"setboard 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "a1a2", "undo"});
    EXPECT_EQ(book_ply, 50);
}

// The list is rebuilt after every move of the game, so a taken piece's slot
// in the record may belong to another piece by the time the move is taken
// back: here the knight's to the promoted queen, whose mark it would wipe,
// and a queen taken later would then go to hand as a queen.
TEST_F(InterpreterTest, TakeBackKeepsAPromotedPieceMarked) {
    send({"variant crazyhouse", "setboard 3bk3/P7/8/8/8/1N6/1r6/4K3 w - - 0 1", "a7a8q", "b2b3"});
    ASSERT_EQ(pos.move_number, 2);
    send({"undo"});
    EXPECT_EQ(pos.board[SQ_A8], PC_WQ);
    EXPECT_EQ(pos.board[square_at(2, 3)], PC_WN);
    EXPECT_EQ(pos.slot_promoted[pos.square_slot[SQ_A8]], 1);
    EXPECT_TRUE(piece_list_consistent());
}

// "holding" replaces both hands, and what earlier captures credited goes
// with the old ones; no take-back takes from a hand more than it holds. Each
// stream ends with the hands, and their key, that `same_hands` gives.
TEST_F(InterpreterTest, TakeBacksLeaveTheHandsAHoldingSet) {
    struct Case {
        const char* name;
        std::vector<const char*> lines;  // "(think)": the lent pawn settles as before a think
        const char* same_hands;
        int32_t white_value, black_value;
    };
    const Case cases[] = {
        {"capture_before_holding", {"e4d5", "d8d5", "holding [] []", "undo"}, "holding [] []", 0, 0},
        {"two_captures_before_holding",
         // clang-format off
         {"e4d5", "d8d5", "b1c3", "d5g2", "holding [] []", "undo", "undo", "undo"}, "holding [] []", 0, 0},
        // clang-format on
        // The dropped pawn goes back to White's hand, worth a pawn again.
        // clang-format off
        {"drop_taken_back", {"e4d5", "d8d5", "P@e4", "d5e4", "holding [PK] [n]", "remove", "undo"},
         "holding [PP] []", 100, 0},
        {"moves_after_holding", {"e4d5", "holding [N] [p]", "d8d5", "N@f3", "undo", "undo", "undo"},
         "holding [N] [p]", 0, 0},
        // clang-format on
        // White drops its lent pawn and wins another, which then moves to
        // Black as the lent one once the engine plays White.
        // clang-format off
        {"lent_pawn_moved_away", {"holding [] []", "P@h3", "a7a6", "e4d5", "black", "(think)", "undo"},
         "holding [] []", 0, 0},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        send({"new", "variant crazyhouse", "force", "e2e4", "d7d5"});
        for (const char* line : c.lines) {
            if (std::strcmp(line, "(think)") == 0)
                settle_extra_pawn(pos);
            else
                send({line});
        }
        const Position reached = pos;
        parse_holding(pos, c.same_hands);
        EXPECT_EQ(std::memcmp(reached.hand, pos.hand, sizeof pos.hand), 0);
        EXPECT_EQ(reached.hold_hash, pos.hold_hash);
        EXPECT_EQ(reached.hand_material[0], c.white_value);
        EXPECT_EQ(reached.hand_material[1], c.black_value);
    }
}

TEST_F(InterpreterTest, EditModeLines) {
    send({"e2e4", "edit", "#", "Ke1", "Ra1", "c", "ke8", "qd8", "xd8", "Pa9", "pi4", "p@4", "clear", "nb1"});
    // While editing, move-shaped lines are board edits, never moves.
    send({"e2e4"});
    EXPECT_EQ(modes.edit_mode, 1);
    send({"."});
    EXPECT_EQ(modes.edit_mode, 0);
    EXPECT_EQ(pos.move_number, 0);
    EXPECT_EQ(book_ply, 50);
    EXPECT_STREQ(book_line, "");
    EXPECT_EQ(pos.board[SQ_E1], PC_WK);
    EXPECT_EQ(pos.board[SQ_A1], PC_WR);
    EXPECT_EQ(pos.board[SQ_E8], PC_BK);
    EXPECT_EQ(pos.board[SQ_D8], PC_EMPTY);
    EXPECT_EQ(pos.board[SQ_B1], PC_WN);               // "clear" flipped the colour back
    EXPECT_EQ(pos.board[square_at(5, 2)], PC_EMPTY);  // "e2e4" edited nothing
    EXPECT_EQ(pos.hash, compute_hash(pos));
    EXPECT_EQ(pos.hash_history[0], pos.hash);
}

TEST_F(InterpreterTest, PartnerCommands) {
    const std::string hello =
        "tellics ptell Hello! I am Vadur and hope you enjoy playing with me.\n"
        "tellics ptell For help on some commands that I understand, ptell me 'help'\n"
        "tellics ptell Please note : you *must* use ptell when talking with me, a normal tell will not work.\n"
        "tellics set f5 bughouse\n";
    EXPECT_EQ(send({"partner Bob"}), hello);
    EXPECT_STREQ(partner_name, "bob");
    EXPECT_EQ(send({"partner alice"}), "");
    EXPECT_STREQ(partner_name, "bob");
    EXPECT_EQ(send({"partner"}), "tellics set f5 crazyhouse\n");
    EXPECT_EQ(has_partner, 0);
    EXPECT_STREQ(partner_name, "");
}

TEST_F(InterpreterTest, SetboardKeepsCaseAndStartsANewRecord) {
    send({"e2e4", "setboard 4k3/8/8/8/8/8/8/R3K3 b Q - 0 1"});
    EXPECT_EQ(pos.white_to_move, 0);
    EXPECT_EQ(root_black, 1);
    EXPECT_EQ(pos.move_number, 0);
    EXPECT_EQ(pos.board[SQ_A1], PC_WR);
    EXPECT_EQ(pos.hash_history[0], pos.hash);
    EXPECT_EQ(book_ply, 50);
    send({"setboard"});  // no text at all: nothing read beyond the line
}

TEST_F(InterpreterTest, NewAndResetStartOverInBughouse) {
    send({"variant normal", "e2e4", "force", "st 5", "rating 1500 1600", "fritz"});
    tt.always_replace[0].key = 99;
    send({"new"});
    EXPECT_EQ(variant, VARIANT_BUGHOUSE);
    EXPECT_EQ(pos.move_number, 0);
    EXPECT_EQ(modes.force_mode, 0);
    EXPECT_EQ(limits.clock.fixed_time, 0);
    EXPECT_EQ(own_rating, 2000);
    EXPECT_EQ(tt.always_replace[0].key, 99u);  // "fritz" keeps the tables over "new"
    send({"reset"});
    EXPECT_EQ(tt.always_replace[0].key, 0u);  // "reset" clears them regardless
    modes.keep_tables = 0;
    modes.xboard_mode = 1;
    EXPECT_EQ(send({"new"}), "tellics set 1 Vadur 8.5.1.Plorn.2.Vextramor.V002 (5-11-2006)\n");
}

// "memory N" is the interface's allowance in megabytes: it sizes the hash
// tables and the evaluation cache, and the proof pool gets what they leave.
TEST_F(InterpreterTest, MemoryCommandCapsTheProofPool) {
    struct Case {
        const char* line;
        int32_t megabytes;
    };
    const Case cases[] = {
        {"memory 64", 64},  {"MEMORY 128", 128},  {"memory 0", 128},
        {"memory -5", 128}, {"memory lots", 128}, {"memory 99999999999", INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(send({c.line}), "");
        EXPECT_EQ(limits.memory_budget_mb, c.megabytes);
    }
    const int32_t saved_limit = pn_sizing.node_limit;
    pn_sizing.node_limit = 20000;
    send({"memory 64"});
    // Half the budget sizes the tables: 7/8 of it the three hash tables,
    // the rest the evaluation cache.
    EXPECT_EQ(tt.size, 32 * 1048576 / 8 * 7 / 60);
    EXPECT_EQ(ecache.size, 32 * 1048576 / 8 / 8);
    search_request = shell_request();  // the budget reaches the search in the request
    const int64_t tables = int64_t{tt.size} * 60 + int64_t{ecache.size} * 8;
    EXPECT_EQ(pn_pool_nodes_for_time(1000000), (64 * 1048576 - tables) / 44);
    pn_sizing.node_limit = saved_limit;
    limits.memory_budget_mb = DEFAULT_MEMORY_MB;
    search_request = SearchRequest{};
}

// "cores N" sets the threads of the next think; nonsense keeps the count,
// and more than the search has are cut to its most.
TEST_F(InterpreterTest, CoresCommandSetsTheThreads) {
    struct Case {
        const char* line;
        int32_t threads;
    };
    const Case cases[] = {
        {"cores 4", 4},  {"cores 1", 1}, {"cores 2", 2},       {"cores 0", 2},
        {"cores -3", 2}, {"cores x", 2}, {"cores 100000", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(send({c.line}), "");
        EXPECT_EQ(limits.threads, c.threads);
    }
    EXPECT_EQ(shell_request().threads, 64);  // the count reaches the search in the request
    limits.threads = 1;
}

TEST_F(InterpreterTest, SearchModeFromTheConsoleAndTheInterfaceOption) {
    struct Case {
        const char* line;
        SearchMode mode;
    };
    // clang-format off
    const Case cases[] = {
        {"search classic",          SEARCH_CLASSIC},
        {"search fast",             SEARCH_CLASSIC},  // an unknown word keeps the mode
        {"search selective",        SEARCH_SELECTIVE},
        {"option Search=classic",   SEARCH_CLASSIC},
        {"option Search=selective", SEARCH_SELECTIVE},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(send({c.line}), "");
        EXPECT_EQ(modes.search_mode, c.mode);
        EXPECT_EQ(shell_request().search_mode, c.mode);
    }
}

TEST_F(InterpreterTest, PerftDepthIsKeptWhenUnreadable) {
    EXPECT_EQ(send({"perft 2"}), "Raw nodes for depth 2: 420\n");
    EXPECT_EQ(send({"perft"}), "Raw nodes for depth 2: 420\n");
    EXPECT_EQ(send({"perft 0"}), "Raw nodes for depth 0: 0\n");
    EXPECT_EQ(send({"perft -3"}), "Raw nodes for depth -3: 0\n");
}

TEST_F(InterpreterTest, GameRecordFullRefusesFurtherMoves) {
    static const char* const shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < MAX_GAME_MOVES; ++i) handle_line(shuffle[i % 4]);
    EXPECT_EQ(pos.move_number, MAX_GAME_MOVES);
    EXPECT_EQ(send({"e2e4"}), "Illegal move (game record full): e2e4\n");
    EXPECT_EQ(pos.move_number, MAX_GAME_MOVES);
    EXPECT_EQ(pos.board[square_at(5, 2)], PC_WP);
    send({"undo"});  // room again for the last move, Black's
    EXPECT_EQ(send({"f6g8"}), "");
}

}  // namespace
