// The play folder the build makes, as a first game meets it: in every
// variant the engine's first move comes from the shipped text book, and
// without the text books from the binary book built from the kept games.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/play_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct VariantCase {
    const char* variant;
    const char* text_book;
};

const VariantCase variant_cases[] = {
    {"normal", "normal.opn"},   {"crazyhouse", "zh.opn"}, {"bughouse", "bug.opn"},
    {"suicide", "suicide.opn"}, {"losers", "losers.opn"},
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.variant; }

std::string first_move_output(const char* variant, bool with_text_books) {
    TempDir dir;
    copy_play_folder(dir, with_text_books);
    int status = 0;
    const std::string input = std::string("xboard\nprotover 2\nnew\nvariant ") + variant + "\ngo\nquit\n";
    const std::string out = run_program(VADUR_BINARY, dir.path(), input, &status);
    EXPECT_EQ(status, 0);
    return out;
}

std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The book-move line "0 0 0 0 SAN (Book Move)", then the move line.
bool plays_a_book_move(const std::vector<std::string>& lines) {
    size_t i = 0;
    while (i < lines.size() && !(starts_with(lines[i], "0 0 0 0 ") && lines[i].ends_with(" (Book Move)"))) ++i;
    while (i < lines.size() && !starts_with(lines[i], "move ")) ++i;
    return i < lines.size();
}

// The text book's "Book moves: N" or the binary book's "Book moves: raw: R
// cut : C"; the number of moves it could play, -1 when the line is missing.
int book_candidates(const std::vector<std::string>& lines, bool binary) {
    for (const std::string& line : lines) {
        int raw = 0, cut = 0, n = 0;
        if (binary && std::sscanf(line.c_str(), "Book moves: raw: %d cut : %d", &raw, &cut) == 2) return cut;
        if (!binary && !starts_with(line, "Book moves: raw") && std::sscanf(line.c_str(), "Book moves: %d", &n) == 1)
            return n;
    }
    return -1;
}

class FirstMove : public ::testing::TestWithParam<VariantCase> {};

TEST_P(FirstMove, ComesFromTheTextBook) {
    const std::string out = first_move_output(GetParam().variant, true);
    const std::vector<std::string> lines = lines_of(out);
    EXPECT_TRUE(fs::exists(fs::path(VADUR_PLAY_DIR) / GetParam().text_book));
    EXPECT_EQ(out.find("No .OPN opening book found."), std::string::npos);
    EXPECT_GT(book_candidates(lines, false), 0) << out;
    EXPECT_TRUE(plays_a_book_move(lines)) << out;
}

TEST_P(FirstMove, ComesFromTheBinaryBookWithoutTheTextBook) {
    const std::string out = first_move_output(GetParam().variant, false);
    const std::vector<std::string> lines = lines_of(out);
    EXPECT_EQ(out.find("No BinBook found."), std::string::npos) << out;
    EXPECT_GT(book_candidates(lines, true), 0) << out;
    EXPECT_TRUE(plays_a_book_move(lines)) << out;
}

INSTANTIATE_TEST_SUITE_P(Variants, FirstMove, ::testing::ValuesIn(variant_cases),
                         [](const auto& info) { return std::string(info.param.variant); });

}  // namespace
