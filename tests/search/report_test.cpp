// Search output: the thinking line with its table continuation, root-move
// notes, the book-move line, the principal variation as text and the two
// server lines.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/notation.h"
#include "search/report.h"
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

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int32_t TABLE_ENTRIES = 4099;

using Texts = std::vector<const char*>;

// A best move remembered for the position reached by `path` from the root.
struct TableMove {
    Texts path;
    const char* best;  // nullptr: the index below instead
    int32_t index;
};

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tt_allocate(TABLE_ENTRIES));
        setup_board(VARIANT_NORMAL, START);
        pos.ply = 1;
        main_searcher.iteration_depth = 7;
        main_searcher.nodes = 56789;
        // Twelve seconds into the search, whatever the test costs.
        fake_now = {1000012, 345};
        search_start = {1000000, 345};
        begin_search(SearchRequest{}, fake_host);
        main_searcher.pv_length[1] = 1;
    }
    void TearDown() override {
        tt_release();
        begin_search(SearchRequest{}, quiet_host);
        fake_now = {0, 0};
        pos.ply = 0;
        main_searcher.nodes = main_searcher.qnodes = 0;
        main_searcher.iteration_depth = 1;
        main_searcher.last_depth = main_searcher.stats.fail_highs = main_searcher.stats.first_move_fail_highs =
            main_searcher.stats.drop_cuts = 0;
        variant = VARIANT_BUGHOUSE;
    }

    static int32_t index_of(const char* text) {
        Move list[MOVE_LIST_SIZE];
        const int32_t n = generate_moves(pos, list, GEN_ALL).count;
        const Move m = find_move(pos, text);
        for (int32_t i = 0; i < n; ++i)
            if (same_move(list[i], m)) return i;
        return -1;
    }

    // Plays the texts, runs f, takes them back.
    template <typename F>
    static void along(const Texts& path, F f) {
        std::vector<Move> made;
        for (const char* t : path) {
            made.push_back(find_move(pos, t));
            make_move(pos, &made.back(), 0);
        }
        f();
        for (auto it = made.rbegin(); it != made.rend(); ++it) unmake_move(pos, &*it, 0);
    }

    static void remember(const TableMove& t) {
        along(t.path, [&] { tt_store(pos, 0, -1, 1, t.best ? index_of(t.best) : t.index, 0, 1); });
    }

    static void set_line(const Texts& line) {
        int32_t col = 1;
        std::vector<Move> made;
        for (const char* t : line) {
            main_searcher.pv_table[1][col++] = find_move(pos, t);
            made.push_back(main_searcher.pv_table[1][col - 1]);
            make_move(pos, &made.back(), 0);
        }
        for (auto it = made.rbegin(); it != made.rend(); ++it) unmake_move(pos, &*it, 0);
        main_searcher.pv_length[1] = col;
    }
};

struct LineCase {
    const char* name;
    Texts line;
    std::vector<TableMove> table;
    bool first_made;  // printed while the root move is on the board
    const char* expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

const LineCase line_cases[] = {
    {"line_alone", {"e2e4", "e7e5"}, {}, false, " 7     -35  1200    56789  e4 e5 \n"},
    {"table_continues",
     {"e2e4", "e7e5"},
     {{{"e2e4", "e7e5"}, "g1f3", 0}},
     false,
     " 7     -35  1200    56789  e4 e5 <Nf3> \n"},
    {"root_move_on_the_board",
     {"e2e4", "e7e5"},
     {{{"e2e4", "e7e5"}, "g1f3", 0}},
     true,
     " 7     -35  1200    56789  e4 e5 <Nf3> \n"},
    {"continuation_stops_after_six",
     {},
     {{{}, "g1f3", 0}, {{"g1f3"}, "g8f6", 0}, {{"g1f3", "g8f6"}, "f3g1", 0}, {{"g1f3", "g8f6", "f3g1"}, "f6g8", 0}},
     false,
     " 7     -35  1200    56789  <Nf3> <Nf6> <Ng1> <Ng8> <Nf3> <Nf6> \n"},
    {"index_outside_the_list", {"e2e4"}, {{{"e2e4"}, nullptr, 200}}, false, " 7     -35  1200    56789  e4 \n"},
};

class ThinkingLine : public ReportTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ThinkingLine, NumbersLineAndContinuation) {
    const LineCase& c = GetParam();
    for (const TableMove& t : c.table) remember(t);
    set_line(c.line);
    Move first = main_searcher.pv_table[1][1];
    if (c.first_made) make_move(pos, &first, 0);
    const uint32_t hash = pos.hash;
    const int32_t ply = pos.ply;
    testing::internal::CaptureStdout();
    post_thinking(main_searcher, -35);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    EXPECT_EQ(pos.hash, hash);
    EXPECT_EQ(pos.ply, ply);
    if (c.first_made) unmake_move(pos, &first, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, ThinkingLine, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, LineEndingInMateShowsNoTableMove) {
    setup_board(VARIANT_NORMAL, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    pos.ply = 1;
    // The search stores index 0 for a mated position; that move is illegal.
    remember({{"a1a8"}, nullptr, 0});
    set_line({"a1a8"});
    testing::internal::CaptureStdout();
    post_thinking(main_searcher, 999998);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " 7  999998  1200    56789  Ra8# \n");
}

TEST_F(ReportTest, LongestLineShowsNoContinuation) {
    // 98 moves from ply 1 reach the last ply the undo stack holds.
    Texts line;
    for (int k = 0; k < 24; ++k)
        for (const char* t : {"g1f3", "g8f6", "f3g1", "f6g8"}) line.push_back(t);
    line.push_back("g1f3");
    line.push_back("g8f6");
    remember({{"g1f3", "g8f6"}, "f3g1", 0});
    set_line(line);
    ASSERT_EQ(main_searcher.pv_length[1], MAX_PLY - 1);
    testing::internal::CaptureStdout();
    post_thinking(main_searcher, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find('<'), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 9), "Nf3 Nf6 \n");
}

TEST_F(ReportTest, RootNoteNamesTheMadeMoveAndLeavesItMade) {
    Move list[MOVE_LIST_SIZE];
    generate_moves(pos, list, GEN_ALL);
    const int32_t i = index_of("g1f3");
    make_move(pos, list, i);
    const uint32_t hash = pos.hash;
    testing::internal::CaptureStdout();
    print_root_note(main_searcher, 25, list, i, "!!");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " 7      25  1200    56789  Nf3 !!\n");
    EXPECT_EQ(pos.hash, hash);
    unmake_move(pos, list, i);
}

TEST_F(ReportTest, BookMoveLine) {
    testing::internal::CaptureStdout();
    print_book_move(pos, find_move(pos, "g1f3"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 0 0 0 Nf3 (Book Move)\n");
}

TEST_F(ReportTest, PvStringWithContinuation) {
    remember({{"e2e4", "e7e5"}, "g1f3", 0});
    set_line({"e2e4", "e7e5"});
    const uint32_t hash = pos.hash;
    build_pv_string(main_searcher);
    EXPECT_STREQ(pv_string, "e4 e5 <Nf3> ");
    EXPECT_EQ(pos.hash, hash);
}

TEST_F(ReportTest, PvStringIsCutAt255Characters) {
    Texts line;
    for (int k = 0; k < 20; ++k)
        for (const char* t : {"g1f3", "g8f6", "f3g1", "f6g8"}) line.push_back(t);
    set_line(line);
    build_pv_string(main_searcher);
    ASSERT_EQ(std::strlen(pv_string), 255u);
    std::string expected;
    for (int k = 0; k < 20; ++k) expected += "Nf3 Nf6 Ng1 Ng8 ";
    EXPECT_EQ(std::string(pv_string), expected.substr(0, 255));
}

struct MateCase {
    const char* name;
    Variant variant;
    int32_t score;
    const char* expected;
};

void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name; }

const MateCase mate_cases[] = {
    {"kibitz_mate_with_the_move", VARIANT_NORMAL, 999998, "tellics kibitz Mate in 1\n"},
    {"kibitz_rounds_down", VARIANT_CRAZYHOUSE, 999995, "tellics kibitz Mate in 2\n"},
    {"partner_warned_in_bughouse", VARIANT_BUGHOUSE, 999996, "tellics ptell Mate in 2, give him no more pieces.\n"},
};

class MateAnnouncement : public ReportTest, public ::testing::WithParamInterface<MateCase> {};

TEST_P(MateAnnouncement, Text) {
    variant = GetParam().variant;
    testing::internal::CaptureStdout();
    announce_mate(GetParam().score);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scores, MateAnnouncement, ::testing::ValuesIn(mate_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SummaryCase {
    const char* name;
    int32_t score;
    const char* expected;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

const SummaryCase summary_cases[] = {
    {"negative", -35, "tellics whisper d9 -0.35 e4 e5  n: 1000 qp: 50% fh: 75% dc: 2 time: 12.34 nps: 2000\n"},
    {"zero_has_a_plus", 0, "tellics whisper d9 +0.00 e4 e5  n: 1000 qp: 50% fh: 75% dc: 2 time: 12.34 nps: 2000\n"},
    {"pawns_and_hundredths", 123,
     "tellics whisper d9 +1.23 e4 e5  n: 1000 qp: 50% fh: 75% dc: 2 time: 12.34 nps: 2000\n"},
};

class Summary : public ReportTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(Summary, Text) {
    std::strcpy(pv_string, "e4 e5 ");
    main_searcher.last_depth = 9;
    main_searcher.nodes = 1000;
    main_searcher.qnodes = 499;  // 49.85 percent of nodes + 1
    main_searcher.stats.first_move_fail_highs = 3;
    main_searcher.stats.fail_highs = 3;
    main_searcher.stats.drop_cuts = 2;
    testing::internal::CaptureStdout();
    whisper_summary(main_searcher, GetParam().score, 1234, 0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scores, Summary, ::testing::ValuesIn(summary_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
