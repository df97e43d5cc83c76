// Binary books in a scratch directory: books built from small PGN files
// (counts, weeding, the messages), the probe's choice, and learning.
#include "book/binbook.h"

#include <gdbm.h>
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "shell/game.h"
#include "support/board_setup.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* PROMPTS = "\nName of PGN book:\nSize of KeyCache (bytes):";
constexpr const char* BIG_CACHE = "1000003";

using Book = std::map<uint32_t, uint32_t>;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

uint32_t current_key() { return pos.white_to_move ? pos.hash : pos.hash ^ 1u; }

// Book key of the position after the coordinate moves from the start.
uint32_t key_after(Variant v, const std::string& moves) {
    setup_board(v, START_FEN);
    for (const std::string& m : words(moves)) play_game_move(m.c_str());
    return current_key();
}

// Each position along the line with the same count.
Book along(const std::string& moves, uint32_t count, Variant v = VARIANT_NORMAL) {
    Book b;
    std::string prefix;
    for (const std::string& m : words(moves)) {
        prefix += " " + m;
        b[key_after(v, prefix)] = count;
    }
    return b;
}

Book merged(Book a, const Book& b) {
    a.insert(b.begin(), b.end());
    return a;
}

void le32(uint32_t v, char* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

uint32_t from_le32(const char* in) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(in[i]);
    return v;
}

Book read_book(const char* file) {
    Book b;
    GDBM_FILE db = gdbm_open(file, 16384, GDBM_READER, 0, nullptr);
    EXPECT_NE(db, nullptr) << file;
    if (!db) return b;
    for (datum k = gdbm_firstkey(db); k.dptr;) {
        EXPECT_EQ(k.dsize, 4);
        const datum c = gdbm_fetch(db, k);
        EXPECT_EQ(c.dsize, 4);
        b[from_le32(k.dptr)] = from_le32(c.dptr);
        std::free(c.dptr);
        const datum next = gdbm_nextkey(db, k);
        std::free(k.dptr);
        k = next;
    }
    gdbm_close(db);
    return b;
}

void write_book(const char* file, const Book& b) {
    GDBM_FILE db = gdbm_open(file, 16384, GDBM_NEWDB, 0664, nullptr);
    ASSERT_NE(db, nullptr);
    for (const auto& [key, count] : b) {
        char k[4], c[4];
        le32(key, k);
        le32(count, c);
        gdbm_store(db, datum{k, 4}, datum{c, 4}, GDBM_REPLACE);
    }
    gdbm_close(db);
}

std::deque<std::string> answers;

int32_t feed_answer(char* line) {
    if (answers.empty()) return 0;
    std::snprintf(line, INPUT_LINE_MAX + 1, "%s", answers.front().c_str());
    answers.pop_front();
    return 1;
}

std::string coord(const Move& m) {
    char text[COORD_TEXT_SIZE];
    move_to_coord(m, text);
    return text;
}

std::string built_tail(int32_t unique) {
    return "\nWeeding book moves.\nWeeded 0 moves.\n" + std::to_string(unique) +
           " unique positions.\nReorganizing BinBook.\nDone.\n";
}

class BinBook : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};

    void SetUp() override { setup_board(VARIANT_NORMAL, START_FEN); }
    void TearDown() override {
        book_learn_hash = 0;
        book_learn_black = 0;
        own_rating = opp_rating = 2000;
        book_ply = 0;
        answers.clear();
    }

    // Runs the command on the PGN text with the variant set; its output.
    std::string build(const std::string& pgn, const char* cache, Variant v = VARIANT_NORMAL) {
        dir.write("games.pgn", pgn);
        setup_board(v, START_FEN);
        answers = {"games.pgn", cache};
        ::testing::internal::CaptureStdout();
        build_binary_book(pos, feed_answer);
        return ::testing::internal::GetCapturedStdout();
    }
    std::string probe(Move* m) {
        ::testing::internal::CaptureStdout();
        *m = probe_binary_book(pos);
        return ::testing::internal::GetCapturedStdout();
    }
    std::string learn(int32_t result) {
        ::testing::internal::CaptureStdout();
        learn_book(result);
        return ::testing::internal::GetCapturedStdout();
    }
};

std::string copies(const std::string& game, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += game;
    return out;
}

// ---- Construction ----

// Names in the folder after a build, other than the PGN file.
std::vector<std::string> names_beside_pgn(const TempDir& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.path().c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != ".." && n != "games.pgn") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct MovetextCase {
    const char* name;
    std::string game;  // tags and movetext of one game, written six times
    const char* line;  // the moves whose positions are stored, each with count
    uint32_t count;    // 5 for a position seen once in each of the six games
};

const std::string TAGS = "[Event \"Fixture\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n";
const std::string SHUFFLE =
    "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6\n"
    "8. Ng1 Ng8 9. Nf3 Nf6 10. Ng1 Ng8 11. Nf3 Nf6 12. Ng1 Ng8 13. Nf3 Nf6 14. Ng1 Ng8\n"
    "15. Nf3 Nf6 16. Ng1 Ng8 17. Nf3 Nf6 18. Ng1 Ng8 19. Nf3 Nf6 20. Ng1 Ng8 21. Nf3 Nf6 *\n\n";
const std::string RUY =
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n"
    "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. c4 11... c6 12. Nc3 1-0\n\n";

const MovetextCase movetext_cases[] = {
    {"plain", TAGS + "1. e4 e5 2. Nf3 Nc6 *\n\n", "e2e4 e7e5 g1f3 b8c6", 5},
    {"numbers_without_spaces", TAGS + "1.e4 e5 2.Nf3 *\n\n", "e2e4 e7e5 g1f3", 5},
    {"three_dots_before_black", TAGS + "1. e4 1... e5 2. Nf3 2... Nc6 *\n\n", "e2e4 e7e5 g1f3 b8c6", 5},
    {"two_digit_numbers_castling_disambiguation", TAGS + RUY,
     "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6b8 d2d4 "
     "b8d7 c3c4 c7c6 b1c3",
     5},
    {"comments_nested_and_across_lines", TAGS + "1. e4 {best by test} e5 {a {nested} note\nover 2 lines} 2. Nf3 *\n\n",
     "e2e4 e7e5 g1f3", 5},
    {"variation_in_square_brackets", TAGS + "1. e4 e5 [2. d4 exd4 {gambit}] 2. Nf3 *\n\n", "e2e4 e7e5 g1f3", 5},
    {"white_wins_ends_the_game", TAGS + "1. e4 e5 1-0 2. Nf3 Nc6\n\n", "e2e4 e7e5", 5},
    {"black_wins_ends_the_game", TAGS + "1. e4 e5 0-1 2. Nf3\n\n", "e2e4 e7e5", 5},
    {"draw_ends_the_game", TAGS + "1. e4 e5 1/2-1/2 2. Nf3\n\n", "e2e4 e7e5", 5},
    {"star_ends_the_game", TAGS + "1. e4 * 1... e5\n\n", "e2e4", 5},
    {"annotation_mark_ends_the_game", TAGS + "1. e4 e5 2. Nf3! Nc6 *\n\n", "e2e4 e7e5", 5},
    {"missing_check_suffix_ends_the_game", TAGS + "1. e4 f6 2. Qh5 g6 *\n\n", "e2e4 f7f6", 5},
    {"check_suffix_matches", TAGS + "1. e4 f6 2. Qh5+ g6 *\n\n", "e2e4 f7f6 d1h5 g7g6", 5},
    {"mate_suffix_matches", TAGS + "1. f3 e5 2. g4 Qh4# 0-1\n\n", "f2f3 e7e5 g2g4 d8h4", 5},
    {"illegal_first_move_counts_nothing", TAGS + "1. e5 e4 2. d4 d5 *\n\n", "", 5},
    // A variation's first move here is also legal for the side to move in
    // the game, so a reader that does not skip it whole plays it.
    {"variations_skipped_whole_nested",
     TAGS + "1. d4 e6 2. c4 d6 (2... d5 (2... Nf6 3. Nc3) 3. Nc3 {a (side) note} Nf6) 3. Nc3 *\n\n",
     "d2d4 e7e6 c2c4 d7d6 b1c3", 5},
    {"nags_skipped", TAGS + "1. d4 $1 e6 $14 2. c4 $2 *\n\n", "d2d4 e7e6 c2c4", 5},
    {"clock_comments_skipped",
     TAGS + "1. e4 {[%clk 0:03:00]} 1... e5 {[%clk 0:02:58.5]} 2. Nf3 { [%eval 0.2] [%clk 0:02:57] } *\n\n",
     "e2e4 e7e5 g1f3", 5},
    {"tabs_separate_tokens", "[Event\t\"Fixture\"]\n\t[Result \"*\"]\n\n1.\te4\te5\t2.\tNf3\t*\n\n", "e2e4 e7e5 g1f3",
     5},
    {"semicolon_comment_runs_to_line_end", TAGS + "1. e4 e5 ; or 2. d4 exd4\n2. Nf3 *\n\n", "e2e4 e7e5 g1f3", 5},
    {"server_export",
     "[Event \"Rated blitz game\"]\n[Site \"https://example.org/x1\"]\n[Result \"1-0\"]\n\n"
     "1. e4 { [%clk 0:03:00] } 1... c5 { [%clk 0:03:00] } 2. Nf3 $1 { [%eval 0.3] [%clk 0:02:59] }\n"
     "(2. c3 d5 3. exd5 Qxd5) 2... d6 $5 3. d4 cxd4 4. Nxd4 1-0\n\n",
     "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4", 5},
    {"crlf_line_ends", "[Event \"Fixture\"]\r\n\r\n1. e4 e5\r\n2. Nf3\r\n*\r\n\r\n", "e2e4 e7e5 g1f3", 5},
    {"tag_longer_than_a_line", "[Annotator \"" + std::string(1000, 'x') + "\"]\n" + TAGS + "1. e4 e5 *\n\n",
     "e2e4 e7e5", 5},
    // Each position of the shuffle comes 10 times in the first 40 half-moves;
    // the 41st would make it 11.
    {"only_forty_half_moves", TAGS + SHUFFLE, "g1f3 g8f6 f3g1 f6g8", 59},
};

void PrintTo(const MovetextCase& c, std::ostream* os) { *os << c.name; }

class BookMovetext : public BinBook, public ::testing::WithParamInterface<MovetextCase> {};

TEST_P(BookMovetext, StoresThePositionsOfTheGames) {
    const MovetextCase& c = GetParam();
    const Book expected = along(c.line, c.count);
    const std::string out = build(copies(c.game, 6), BIG_CACHE);
    EXPECT_EQ(out, PROMPTS + std::string(6, '.') + built_tail(static_cast<int32_t>(expected.size())));
    EXPECT_EQ(read_book("nbook.bin"), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BookMovetext, ::testing::ValuesIn(movetext_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Five and a half shuffle cycles: the knights' squares are reached 6 times,
// the home squares 5 times.
const std::string SHORT_SHUFFLE = TAGS +
                                  "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6\n"
                                  "8. Ng1 Ng8 9. Nf3 Nf6 10. Ng1 Ng8 11. Nf3 Nf6 1/2-1/2\n\n";

TEST_F(BinBook, WeedsCountsBelowFiveAndReportsIllegalMoves) {
    const std::string pgn =
        SHORT_SHUFFLE + TAGS + "1. e4 e5 *\n\n" + TAGS + "1. f3 e5 2. Kf2 Qh4+ 3. Kg3 Nc6 4. e4 *\n";
    const std::string out = build(pgn, BIG_CACHE);
    EXPECT_EQ(out, PROMPTS + std::string("...Illegal move from PGN!\nGame: 3 Move: Kg3\n") +
                       "\nWeeding book moves.\nWeeded 2 moves.\nWeeded 0 moves.\n2 unique positions.\n"
                       "Reorganizing BinBook.\nDone.\n");
    EXPECT_EQ(read_book("nbook.bin"), along("g1f3 g8f6", 5));
}

TEST_F(BinBook, PositionsSharingACacheSlotShareItsCounter) {
    struct Row {
        const char* cache;
        Book expected;
    };
    // With one slot only the game's first two positions stay in the cache;
    // every later one goes to the database, the first time with count 2.
    const Row rows[] = {
        {"1", along("g1f3 g8f6 f3g1 f6g8", 6)},
        {BIG_CACHE, along("g1f3 g8f6", 5)},
    };
    for (const Row& r : rows) {
        build(SHORT_SHUFFLE, r.cache);
        EXPECT_EQ(read_book("nbook.bin"), r.expected) << "cache " << r.cache;
    }
}

TEST_F(BinBook, RebuildingReplacesTheOldFile) {
    dir.write("nbook.bin", "left over, not a database\n");
    build(copies(TAGS + "1. e4 e5 *\n\n", 6), BIG_CACHE);
    EXPECT_EQ(read_book("nbook.bin"), along("e2e4 e7e5", 5));
    build(copies(TAGS + "1. d4 *\n\n", 6), BIG_CACHE);
    EXPECT_EQ(read_book("nbook.bin"), along("d2d4", 5));
    EXPECT_EQ(names_beside_pgn(dir), std::vector<std::string>{"nbook.bin"});
}

TEST_F(BinBook, EachVariantHasItsOwnFile) {
    struct Row {
        Variant variant;
        const char* file;
    };
    const Row rows[] = {
        {VARIANT_NORMAL, "nbook.bin"},  {VARIANT_CRAZYHOUSE, "zbook.bin"}, {VARIANT_BUGHOUSE, "zbook.bin"},
        {VARIANT_SUICIDE, "sbook.bin"}, {VARIANT_LOSERS, "lbook.bin"},
    };
    for (const Row& r : rows) {
        for (const char* f : {"nbook.bin", "zbook.bin", "sbook.bin", "lbook.bin"}) std::remove(f);
        build(copies(TAGS + "1. e4 e5 2. Nc3 *\n\n", 6), BIG_CACHE, r.variant);
        EXPECT_EQ(read_book(r.file), along("e2e4 e7e5 b1c3", 5, r.variant)) << r.file;
        for (const char* f : {"nbook.bin", "zbook.bin", "sbook.bin", "lbook.bin"})
            EXPECT_EQ(dir.exists(f), std::strcmp(f, r.file) == 0) << f;

        // The probe reads the same file.
        setup_board(r.variant, START_FEN);
        play_game_move("e2e4");
        play_game_move("e7e5");
        Move m;
        probe(&m);
        EXPECT_EQ(coord(m), "b1c3") << r.file;
    }
}

TEST_F(BinBook, RefusesAKeyCacheWithoutSlots) {
    for (const char* size : {"0", "-5", "none"}) {
        const std::string out = build(copies(TAGS + "1. e4 *\n\n", 6), size);
        EXPECT_EQ(out, PROMPTS + std::string("KeyCache size must be at least 1 byte.\n")) << size;
        EXPECT_FALSE(dir.exists("nbook.bin"));
        EXPECT_FALSE(dir.exists("nbook.bin.new"));
    }
}

// A mistyped name returns at once: no further prompt, no book file.
TEST_F(BinBook, MissingPgnReturnsWithoutABook) {
    answers = {"missing.pgn", BIG_CACHE};
    ::testing::internal::CaptureStdout();
    build_binary_book(pos, feed_answer);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nName of PGN book:PGN book not found!\n");
    EXPECT_FALSE(dir.exists("nbook.bin"));
    EXPECT_EQ(answers.size(), 1u);
}

// Openings that reach many different positions, enough to outgrow a small
// file-size limit: two first moves and a pawn push each.
std::string many_openings() {
    std::vector<std::string> white, black;
    for (char f = 'a'; f <= 'h'; ++f) {
        for (char r : {'3', '4'}) white.push_back(std::string(1, f) + r);
        for (char r : {'6', '5'}) black.push_back(std::string(1, f) + r);
    }
    std::string pgn;
    for (const std::string& w : white)
        for (const std::string& b : black)
            for (char f = 'a'; f <= 'h'; ++f)
                if (f != w[0]) pgn += TAGS + "1. " + w + " " + b + " 2. " + f + "3 *\n\n";
    return pgn;
}

// A file-size limit, with writes past it failing instead of ending the
// process, as on a full disk; lifted by lift_file_size_limit.
rlimit unlimited_size;
void (*size_signal_handler)(int);

void limit_file_size(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &unlimited_size);
    size_signal_handler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{bytes, unlimited_size.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lim);
}

void lift_file_size_limit() {
    setrlimit(RLIMIT_FSIZE, &unlimited_size);
    std::signal(SIGXFSZ, size_signal_handler);
}

// Set as the KeyCache size is read: the new database is made, nothing after.
rlim_t limit_after_opening = 0;

int32_t feed_answer_then_limit(char* line) {
    if (answers.size() == 1 && limit_after_opening) limit_file_size(limit_after_opening);
    return feed_answer(line);
}

// A build that cannot finish says so in one line, keeps the previous book
// as it was and leaves no file of its own behind, whichever step failed.
TEST_F(BinBook, AFailedBuildKeepsThePreviousBook) {
    struct Row {
        const char* name;
        const char* pgn_answer;
        rlim_t limit_from_start;     // 0: none
        rlim_t limit_after_opening;  // 0: none
        const char* pgn;
        const char* ending;
    };
    const std::string openings = many_openings();
    // Few positions: the counting fits in the new database's first blocks.
    const std::string few = copies(TAGS + "1. e4 e5 2. Nf3 Nc6 *\n\n", 6);
    const Row rows[] = {
        {"pgn_that_opens_but_cannot_be_read", ".", 0, 0, openings.c_str(),
         "BinBook nbook.bin not built: the PGN book cannot be read. The previous book is kept.\n"},
        {"disk_full_while_counting", "games.pgn", 100000, 0, openings.c_str(),
         "BinBook nbook.bin not built: File write error. The previous book is kept.\n"},
        {"no_room_for_a_new_database", "games.pgn", 20000, 0, openings.c_str(), "Error opening binbook.\n"},
        {"no_room_for_the_compact_copy", "games.pgn", 0, 60000, few.c_str(),
         "Reorganizing BinBook.\nBinBook nbook.bin not built: File too large. The previous book is kept.\n"},
    };
    const Book previous = {{0x12345678u, 40}};
    for (const Row& r : rows) {
        write_book("nbook.bin", previous);
        dir.write("games.pgn", r.pgn);
        answers = {r.pgn_answer, "1"};
        limit_after_opening = r.limit_after_opening;
        if (r.limit_from_start) limit_file_size(r.limit_from_start);
        ::testing::internal::CaptureStdout();
        build_binary_book(pos, feed_answer_then_limit);
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (r.limit_from_start || r.limit_after_opening) lift_file_size_limit();
        const std::string ending = r.ending;
        ASSERT_GE(out.size(), ending.size()) << r.name;
        EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << r.name;
        EXPECT_EQ(out.find("Done."), std::string::npos) << r.name;
        EXPECT_EQ(read_book("nbook.bin"), previous) << r.name;
        EXPECT_EQ(names_beside_pgn(dir), std::vector<std::string>{"nbook.bin"}) << r.name;
    }
    limit_after_opening = 0;
}

TEST_F(BinBook, AnUnopenableBookIsReportedAndTheEngineCarriesOn) {
    ASSERT_EQ(mkdir("nbook.bin", 0755), 0);
    const std::string out = build(TAGS + "1. e4 *\n", BIG_CACHE);
    EXPECT_EQ(out, "\nName of PGN book:Error opening binbook.\n");
    EXPECT_EQ(names_beside_pgn(dir), std::vector<std::string>{"nbook.bin"});
}

// ---- Probing ----

TEST_F(BinBook, ProbeListsHitsAndKeepsThoseSeenFiveTimes) {
    write_book("nbook.bin", merged(merged(along("e2e4", 100), along("d2d4", 10)), along("g1f3", 4)));
    setup_board(VARIANT_NORMAL, START_FEN);
    const uint32_t root = pos.hash;
    const std::map<std::string, int> counts = {{"e2e4", 100}, {"d2d4", 10}, {"g1f3", 4}};
    std::string expected;
    for (const std::string& m : words(generated_moves_text()))
        if (counts.count(m)) expected += "Move " + m + ": " + std::to_string(counts.at(m)) + " times played\n";
    expected += "Book moves: raw: 3 cut : 2\n";

    Move m;
    EXPECT_EQ(probe(&m), expected);
    EXPECT_TRUE(coord(m) == "e2e4" || coord(m) == "d2d4") << coord(m);
    EXPECT_EQ(book_learn_hash, root);
    EXPECT_EQ(book_learn_black, 0);
    EXPECT_EQ(pos.hash, root);
    EXPECT_EQ(pos.ply, 0);
}

TEST_F(BinBook, ProbeWithoutCandidatesLeavesTheChoiceToTheSearch) {
    write_book("nbook.bin", merged(along("e2e4", 4), along("d2d4", 3)));
    setup_board(VARIANT_NORMAL, START_FEN);
    Move m;
    const std::string out = probe(&m);
    EXPECT_NE(out.find("Book moves: raw: 2 cut : 0\n"), std::string::npos) << out;
    EXPECT_EQ(m.target, 0);
    EXPECT_EQ(book_learn_hash, 0u);
}

TEST_F(BinBook, ProbeWithoutABookFile) {
    Move m;
    EXPECT_EQ(probe(&m), "No BinBook found.\n");
    EXPECT_EQ(m.target, 0);
}

TEST_F(BinBook, RepeatingMoveEndsBookUse) {
    struct Row {
        const char* moves;
        bool repeats;  // Black's Ng8 would bring the start position a third time
    };
    const Row rows[] = {
        {"g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", true},
        {"g1f3 g8f6 f3g1", false},
    };
    for (const Row& r : rows) {
        // The book holds another move here, which does not matter.
        write_book("nbook.bin", {{key_after(VARIANT_NORMAL, std::string(r.moves) + " e7e5"), 50}});
        key_after(VARIANT_NORMAL, r.moves);  // the game so far
        const uint32_t root = pos.hash;
        book_ply = 7;

        Move m;
        const std::string out = probe(&m);
        const std::string trick = "Anti-book-rep-trick...\n";
        const bool ends_with_trick = out.size() >= trick.size() && out.substr(out.size() - trick.size()) == trick;
        EXPECT_EQ(ends_with_trick, r.repeats) << r.moves << ": " << out;
        EXPECT_EQ(book_ply, r.repeats ? 50 : 7);
        EXPECT_EQ(m.target == 0 ? "" : coord(m), r.repeats ? "" : "e7e5") << r.moves;
        EXPECT_EQ(pos.hash, root);
        EXPECT_EQ(pos.ply, 0);
    }
}

TEST(BookChoice, BoostsEachWeightByUpToOnePointThreeFiveTimesTheLargest) {
    // Expected weights from the generator's sequence for each seed.
    struct Row {
        uint32_t seed;
        std::vector<int64_t> weights;
        std::vector<int64_t> boosted;
        int32_t chosen;
    };
    const Row rows[] = {
        {1, {100, 10}, {100, 86}, 0},
        {2, {100, 10}, {100, 130}, 1},  // the smaller one's boost beats the other's by over 90
        {18, {5, 5}, {5, 5}, 0},        // equal weights: the earlier move
        {6, {20, 60, 7}, {20, 76, 81}, 2},
        {1, {7}, {7}, 0},
    };
    for (const Row& r : rows) {
        std::vector<int64_t> w = r.weights;
        random_seed(r.seed);
        EXPECT_EQ(pick_book_candidate(w.data(), static_cast<int32_t>(w.size())), r.chosen) << "seed " << r.seed;
        EXPECT_EQ(w, r.boosted) << "seed " << r.seed;
    }
}

// A book file that is not a sound database: a message and no crash.
TEST_F(BinBook, UnusableBookFiles) {
    build(copies(TAGS + SHUFFLE, 6), BIG_CACHE);
    const std::string good = dir.read("nbook.bin");
    ASSERT_GT(good.size(), 20000u);
    std::string scrambled = good;
    for (size_t i = 16384; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(0xA5 ^ (i * 7));
    const std::string unusable = "Unusable BinBook nbook.bin: ";
    struct Row {
        const char* name;
        std::string bytes;
        std::string learn_output;  // its start
    };
    const Row rows[] = {
        {"text", "[Event \"not a book\"]\n", unusable},
        // A writer takes an empty file for a new database.
        {"empty", "", "No hit in hashed book, not learning.\n"},
        {"truncated_header", good.substr(0, 100), unusable},
        {"truncated_body", good.substr(0, 16384 + 100), unusable},
        {"scrambled_body", scrambled, unusable},
    };
    for (const Row& r : rows) {
        dir.write("nbook.bin", r.bytes);
        setup_board(VARIANT_NORMAL, START_FEN);
        Move m;
        const std::string out = probe(&m);
        EXPECT_EQ(out.substr(0, unusable.size()), unusable) << r.name << ": " << out;
        EXPECT_EQ(m.target, 0) << r.name;

        book_learn_hash = key_after(VARIANT_NORMAL, "g1f3 g8f6 f3g1 f6g8");
        const std::string learnt = learn(1);
        EXPECT_EQ(learnt.substr(0, r.learn_output.size()), r.learn_output) << r.name << ": " << learnt;
    }
}

// Another engine in the folder is building the same book: this build is
// refused and leaves the other's file as it was.
TEST_F(BinBook, ASecondBuildLeavesTheFirstAlone) {
    dir.write("nbook.bin.new", "being counted");
    const int other = open("nbook.bin.new", O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    EXPECT_EQ(build(copies(TAGS + "1. e4 e5 *\n\n", 6), BIG_CACHE), "\nName of PGN book:Error opening binbook.\n");
    EXPECT_EQ(dir.read("nbook.bin.new"), "being counted");
    close(other);
}

// ---- Learning ----

struct LearnCase {
    const char* name;
    int32_t result;
    long own, opp;
    int32_t black;
    uint32_t old_count, new_count;
};

const LearnCase learn_cases[] = {
    {"win_against_stronger", 1, 1900, 2100, 0, 50, 70},  {"win_against_equal", 1, 2000, 2000, 1, 50, 70},
    {"win_against_weaker", 1, 2100, 1900, 0, 50, 60},    {"win_against_weaker_small_count", 1, 2100, 1900, 1, 2, 4},
    {"loss_against_weaker", 0, 2100, 1900, 0, 50, 30},   {"loss_against_equal", 0, 2000, 2000, 1, 50, 30},
    {"loss_against_stronger", 0, 1900, 2100, 0, 50, 40}, {"loss_stops_at_zero", 0, 2000, 2000, 1, 1, 0},
    {"loss_from_zero", 0, 1900, 2100, 0, 0, 0},          {"draw_against_stronger", 2, 1900, 2100, 1, 5, 6},
    {"draw_against_equal", 2, 2000, 2000, 0, 50, 40},    {"draw_against_weaker", 2, 2100, 1900, 0, 5, 4},
};

void PrintTo(const LearnCase& c, std::ostream* os) { *os << c.name; }

class BookLearning : public BinBook, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(BookLearning, MovesTheCountByOutcomeAndRatings) {
    const LearnCase& c = GetParam();
    const uint32_t hash = 0x12345678u;
    const uint32_t key = hash ^ static_cast<uint32_t>(c.black);
    write_book("nbook.bin", {{key, c.old_count}, {key ^ 1u, 77}});
    book_learn_hash = hash;
    book_learn_black = c.black;
    own_rating = c.own;
    opp_rating = c.opp;
    EXPECT_EQ(learn(c.result), "Learning opening 305419896, old " + std::to_string(c.old_count) + ", new " +
                                   std::to_string(c.new_count) + "\n");
    EXPECT_EQ(read_book("nbook.bin"), (Book{{key, c.new_count}, {key ^ 1u, 77}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BookLearning, ::testing::ValuesIn(learn_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BinBook, LearningWithNothingToLearn) {
    const Book book = {{0x12345678u, 40}};
    struct Row {
        const char* name;
        bool book_present;
        uint32_t learn_hash;
        const char* output;
    };
    const Row rows[] = {
        {"no_book_move_played", true, 0, ""},
        {"no_book_file", false, 0x12345678u, "No BinBook found, not learning.\n"},
        {"position_not_in_book", true, 0x0BADF00Du, "No hit in hashed book, not learning.\n"},
    };
    for (const Row& r : rows) {
        std::remove("nbook.bin");
        if (r.book_present) write_book("nbook.bin", book);
        book_learn_hash = r.learn_hash;
        book_learn_black = 0;
        EXPECT_EQ(learn(1), r.output) << r.name;
        if (r.book_present) {
            EXPECT_EQ(read_book("nbook.bin"), book) << r.name;
        }
    }
}

TEST_F(BinBook, LearningTeachesThePositionOfTheLastProbe) {
    const uint32_t root = key_after(VARIANT_NORMAL, "e2e4");
    write_book("nbook.bin", merged(along("e2e4", 20), along("e2e4 e7e5", 7)));
    setup_board(VARIANT_NORMAL, START_FEN);
    play_game_move("e2e4");
    Move m;
    probe(&m);
    EXPECT_EQ(coord(m), "e7e5");
    EXPECT_EQ(book_learn_black, 1);
    learn(1);
    EXPECT_EQ(read_book("nbook.bin").at(root), 28u);
}

// Engines sharing a folder learn the same opening at the same moment, while
// others probe the book: no lesson is lost, so the count ends where the
// same lessons given one after another take it.
constexpr int LEARNING_ENGINES = 6;
constexpr int LESSONS_EACH = 6;
constexpr uint32_t SHARED_OPENING = 0x12345678u;

bool learn_as_one_engine(int engine) {
    Move m;
    for (int k = 0; k < LESSONS_EACH; ++k) {
        book_learn_hash = SHARED_OPENING;
        // The odd engines also probe, as one whose turn it is would.
        if (engine % 2) m = probe_binary_book(pos);
        learn_book(1);
    }
    return true;
}

TEST_F(BinBook, EnginesLearningAtOnceLoseNoLesson) {
    own_rating = 2100;
    opp_rating = 1900;
    book_learn_black = 0;
    const Book start = {{SHARED_OPENING, 100}};
    uint32_t serial_count = 0;
    {
        TempDir serial;
        const ScopedChdir in(serial.path());
        write_book("nbook.bin", start);
        for (int k = 0; k < LEARNING_ENGINES * LESSONS_EACH; ++k) {
            book_learn_hash = SHARED_OPENING;
            learn(1);
        }
        serial_count = read_book("nbook.bin").at(SHARED_OPENING);
    }
    write_book("nbook.bin", start);
    ASSERT_TRUE(run_at_once(LEARNING_ENGINES, learn_as_one_engine));
    EXPECT_EQ(read_book("nbook.bin"), (Book{{SHARED_OPENING, serial_count}}));
}

}  // namespace
