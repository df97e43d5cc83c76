// The text book reader on small book files, and the candidates the probe
// chooses from.
#include "book/textbook.h"

#include <gtest/gtest.h>

#include <string>

#include "board/notation.h"
#include "support/board_setup.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* AFTER_E4_FEN = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The loaded lines as "text:marks|text:marks", a mark digit per move.
std::string loaded_book() {
    std::string out;
    for (int i = 0; i < book_line_count; ++i) {
        if (i) out += '|';
        const std::string text = book_text[i];
        out += text + ':';
        for (size_t k = 0; k < (text.size() + 3) / 4; ++k) out += static_cast<char>('0' + book_marks[i][k]);
    }
    return out;
}

std::string candidates_text() {
    Move out[BOOK_MAX_LINES];
    return moves_text(out, collect_book_candidates(pos, out));
}

class TextBook : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};

    int32_t load(Variant v, const std::string& file, const std::string& body) {
        dir.write(file, body);
        variant = v;
        return load_text_book();
    }
    // The loaded book goes too: a later test's think would play from it.
    void TearDown() override {
        book_ply = 0;
        book_line[0] = '\0';
        book_line_count = 0;
    }
};

struct ReaderCase {
    const char* name;
    std::string body;
    std::string expected;  // as loaded_book() prints it
};

const ReaderCase reader_cases[] = {
    {"marks_after_moves", "e2e4 e7e5 g1f3! b8c6\n", "e2e4e7e5g1f3b8c6:0010"},
    {"no_separators", "e2e4e7e5g1f3!b8c6\n", "e2e4e7e5g1f3b8c6:0010"},
    {"tabs_separate", "e2e4\te7e5\n", "e2e4e7e5:00"},
    {"doubled_marks", "e2e4?? e7e5!! d2d4?! g1f3!? c2c4= b1c3\n", "e2e4e7e5d2d4g1f3c2c4b1c3:355340"},
    {"mark_after_three_characters", "e2e!4 d7d5\n", "e2e4d7d5:10"},
    {"mark_too_early_is_ignored", "e2!e4 d7d5\n", "e2e4d7d5:00"},
    {"comment_spans_lines", "e2e4 /a note\nwith e7e5 in it/ c7c5\n/whole row/\n", "e2e4c7c5:00"},
    {"comment_between_marks", "e2e4!/x/! d2d4\n", "e2e4d2d4:10"},
    {"crlf_line_ends", "e2e4 e7e5\r\nd2d4\r\n", "e2e4e7e5:00|d2d4:0"},
    {"empty_rows_not_counted", "\n  \n\t\ne2e4\n\n", "e2e4:0"},
    {"last_row_without_line_feed", "e2e4\nd2d4", "e2e4:0"},
    // The mark goes by stored characters, so after the cap it lands on move 20.
    {"eighty_character_cap", repeat("a2a3", 20) + " h2h3! h7h6\n", repeat("a2a3", 20) + ":" + repeat("0", 19) + "1"},
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class TextBookReader : public TextBook, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(TextBookReader, StoresMovesAndMarks) {
    ASSERT_EQ(1, load(VARIANT_NORMAL, "normal.opn", GetParam().body));
    EXPECT_EQ(GetParam().expected, loaded_book());
}

INSTANTIATE_TEST_SUITE_P(Syntax, TextBookReader, ::testing::ValuesIn(reader_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBook, EachVariantReadsItsOwnFile) {
    const struct {
        Variant variant;
        const char* file;
    } files[] = {{VARIANT_NORMAL, "normal.opn"},
                 {VARIANT_CRAZYHOUSE, "zh.opn"},
                 {VARIANT_SUICIDE, "suicide.opn"},
                 {VARIANT_LOSERS, "losers.opn"},
                 {VARIANT_BUGHOUSE, "bug.opn"}};
    for (const auto& f : files) dir.write(f.file, std::string(f.file) + "\n");
    for (const auto& f : files) {
        variant = f.variant;
        EXPECT_EQ(1, load_text_book()) << f.file;
        EXPECT_STREQ(f.file, book_text[0]);
        EXPECT_EQ(1, book_line_count);
    }
}

TEST_F(TextBook, EveryLoadStartsFromAnEmptyBook) {
    ASSERT_EQ(1, load(VARIANT_NORMAL, "normal.opn", "e2e4! e7e5?\nd2d4\nc2c4\n"));
    ASSERT_EQ(1, load(VARIANT_SUICIDE, "suicide.opn", "e2e3\n"));
    EXPECT_EQ("e2e3:0", loaded_book());
    EXPECT_EQ(0, book_marks[0][1]);
    EXPECT_STREQ("", book_text[1]);

    variant = VARIANT_CRAZYHOUSE;  // no zh.opn
    EXPECT_EQ(0, load_text_book());
    EXPECT_EQ(0, book_line_count);
    EXPECT_STREQ("", book_text[0]);
}

TEST_F(TextBook, RowsBeyondTheLastAreIgnored) {
    ASSERT_EQ(1, load(VARIANT_NORMAL, "normal.opn", repeat("e2e4\n", BOOK_MAX_LINES) + "d2d4\nd2d4\n"));
    EXPECT_EQ(BOOK_MAX_LINES, book_line_count);
    setup_board(VARIANT_NORMAL, START_FEN);
    book_ply = 0;  // set-up from a FEN turns the book off
    // One candidate per line, the full book's worth.
    Move out[BOOK_MAX_LINES];
    ASSERT_EQ(BOOK_MAX_LINES, collect_book_candidates(pos, out));
    char text[COORD_TEXT_SIZE];
    move_to_coord(out[BOOK_MAX_LINES - 1], text);
    EXPECT_STREQ("e2e4", text);
}

struct ProbeCase {
    const char* name;
    BoardCase board;
    const char* line;  // the game's moves so far
    int32_t ply;
    const char* book;
    const char* candidates;
};

const ProbeCase probe_cases[] = {
    {"lines_weight_their_moves",
     {VARIANT_NORMAL, AFTER_E4_FEN, ""},
     "e2e4",
     1,
     "e2e4 e7e5 g1f3\ne2e4 c7c5\ne2e4 e7e5 f1c4\nd2d4 d7d5\ne2e4 e7e5\n",
     "e7e5 c7c5 e7e5 e7e5"},
    {"good_lines_drop_earlier_unmarked",
     {VARIANT_NORMAL, AFTER_E4_FEN, ""},
     "e2e4",
     1,
     "e2e4 e7e5\ne2e4 c7c5!\ne2e4 e7e6\ne2e4 d7d5!\n",
     "c7c5 d7d5"},
    {"bad_and_dubious_never_offered",
     {VARIANT_NORMAL, AFTER_E4_FEN, ""},
     "e2e4",
     1,
     "e2e4 e7e5?\ne2e4 c7c5?!\ne2e4 e7e6??\ne2e4 d7d5=\ne2e4 g8f6\n",
     "e7e6 d7d5 g8f6"},
    {"marks_on_earlier_moves_do_not_count",
     {VARIANT_NORMAL, AFTER_E4_FEN, ""},
     "e2e4",
     1,
     "e2e4? e7e5\ne2e4! c7c5\n",
     "e7e5 c7c5"},
    {"line_ending_with_the_game_gives_nothing",
     {VARIANT_NORMAL, AFTER_E4_FEN, ""},
     "e2e4",
     1,
     "e2e4\ne2e4 e7e5\nd2d4 e7e5\n",
     "e7e5"},
    {"castling_written_as_king_move",
     {VARIANT_NORMAL, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ""},
     "",
     0,
     "e1g1\ne1c1\n",
     "e1g1 e1c1"},
    {"illegal_and_unknown_texts_give_nothing",
     {VARIANT_NORMAL, "4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", ""},
     "",
     0,
     "e2c3\nzzzz\ne1d1\n",
     "e1d1"},
    {"promotions_are_never_book_moves",
     {VARIANT_NORMAL, "8/P6k/8/8/8/8/8/K7 w - - 0 1", ""},
     "",
     0,
     "a7a8\na7a8q\na1b1\n",
     "a1b1"},
    {"drops_in_coordinate_notation", {VARIANT_CRAZYHOUSE, START_FEN, "holding [N] []"}, "", 0, "N@e4\nN@e2\n", "N@e4"},
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class TextBookProbe : public TextBook, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(TextBookProbe, CollectsLegalContinuations) {
    const ProbeCase& c = GetParam();
    ASSERT_EQ(1, load(c.board.variant, c.board.variant == VARIANT_NORMAL ? "normal.opn" : "zh.opn", c.book));
    setup_board(c.board);
    std::snprintf(book_line, sizeof book_line, "%s", c.line);
    book_ply = c.ply;
    EXPECT_EQ(c.candidates, candidates_text());
}

INSTANTIATE_TEST_SUITE_P(Choices, TextBookProbe, ::testing::ValuesIn(probe_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBook, ProbeAnnouncesAndReturnsACandidate) {
    ASSERT_EQ(1, load(VARIANT_NORMAL, "normal.opn", "e2e4 e7e5\ne2e4 c7c5\ne2e4 e7e5\nd2d4 d7d5\n"));
    setup_board(VARIANT_NORMAL, AFTER_E4_FEN);
    std::snprintf(book_line, sizeof book_line, "e2e4");
    book_ply = 1;
    const Position before = pos;

    ::testing::internal::CaptureStdout();
    const Move m = probe_text_book(pos);
    EXPECT_EQ("Book moves: 3\n", ::testing::internal::GetCapturedStdout());
    char text[COORD_TEXT_SIZE];
    move_to_coord(m, text);
    EXPECT_TRUE(std::string(text) == "e7e5" || std::string(text) == "c7c5") << text;
    EXPECT_EQ(before.hash, pos.hash);
    EXPECT_EQ(before.ply, pos.ply);
}

TEST_F(TextBook, ProbeWithoutContinuationIsSilent) {
    ASSERT_EQ(1, load(VARIANT_NORMAL, "normal.opn", "e2e4 e7e5\n"));
    setup_board(VARIANT_NORMAL, AFTER_E4_FEN);
    std::snprintf(book_line, sizeof book_line, "d2d4");
    book_ply = 1;
    ::testing::internal::CaptureStdout();
    const Move m = probe_text_book(pos);
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    EXPECT_TRUE(same_move(zero_move, m));
}

}  // namespace
