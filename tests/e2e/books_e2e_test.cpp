// The play folder the build makes, as a first game meets it: in every
// variant the engine's first move comes from the shipped text book, and
// without the text books from the binary book built from the kept games.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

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

// The book-move line and then the move itself, nothing searched between.
const std::regex BOOK_MOVE(R"(\n0 0 0 0 \S+ \(Book Move\)\n[\s\S]*?\nmove [a-hA-Z@][1-8a-h]\S*\n)");

class FirstMove : public ::testing::TestWithParam<VariantCase> {};

TEST_P(FirstMove, ComesFromTheTextBook) {
    const std::string out = first_move_output(GetParam().variant, true);
    EXPECT_TRUE(fs::exists(fs::path(VADUR_PLAY_DIR) / GetParam().text_book));
    EXPECT_EQ(out.find("No .OPN opening book found."), std::string::npos);
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\nBook moves: [1-9]\d*\n)"))) << out;
    EXPECT_TRUE(std::regex_search(out, BOOK_MOVE)) << out;
}

TEST_P(FirstMove, ComesFromTheBinaryBookWithoutTheTextBook) {
    const std::string out = first_move_output(GetParam().variant, false);
    EXPECT_EQ(out.find("No BinBook found."), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\nBook moves: raw: \d+ cut : [1-9]\d*\n)"))) << out;
    EXPECT_TRUE(std::regex_search(out, BOOK_MOVE)) << out;
}

INSTANTIATE_TEST_SUITE_P(Variants, FirstMove, ::testing::ValuesIn(variant_cases),
                         [](const auto& info) { return std::string(info.param.variant); });

}  // namespace
