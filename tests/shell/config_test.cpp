#include <gtest/gtest.h>

#include <string>

#include "eval/evaluate.h"
#include "eval/params.h"
#include "search/tt.h"
#include "search/proof.h"
#include "search/proof_pool.h"
#include "shell/config.h"
#include "support/temp_dir.h"

namespace {

// Reads `body` as the configuration file of a fresh directory.
void load(const char* body) {
    TempDir dir;
    if (body) dir.write("vadur.rc", body);
    ScopedChdir in(dir.path());
    load_configuration();
}

struct Singles {
    int32_t tt, ecache, proof;
    float scale;
    int32_t hand_scaling, reduction, pruning, learning, futility, read;
};

Singles singles() {
    return {tt.size,
            ecache.size,
            pn_sizing.node_limit,
            eval_params.scale,
            eval_params.zh_hand_scaling,
            drop_reduction_enabled,
            drop_pruning_enabled,
            book_learning_enabled,
            futility_enabled,
            eval_params.config_read};
}

void expect_singles(const Singles& want) {
    const Singles got = singles();
    EXPECT_EQ(got.tt, want.tt);
    EXPECT_EQ(got.ecache, want.ecache);
    EXPECT_EQ(got.proof, want.proof);
    EXPECT_FLOAT_EQ(got.scale, want.scale);
    EXPECT_EQ(got.hand_scaling, want.hand_scaling);
    EXPECT_EQ(got.reduction, want.reduction);
    EXPECT_EQ(got.pruning, want.pruning);
    EXPECT_EQ(got.learning, want.learning);
    EXPECT_EQ(got.futility, want.futility);
    EXPECT_EQ(got.read, want.read);
}

class ConfigTest : public ::testing::Test {
protected:
    void TearDown() override { load(nullptr); }  // built-in values for the next test
};

// Every value and table starts away from its built-in one (a file read
// before, as an earlier test leaves them), so none can pass by standing still.
TEST_F(ConfigTest, MissingFileGivesBuiltInValuesAndTables) {
    load("100\n7\n");
    testing::internal::CaptureStdout();
    load(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No configuration file!\n");
    expect_singles({300000, 200000, 200000, 1.0f, 1, 1, 0, 0, 1, 0});
    EXPECT_EQ(eval_params.tropism_pawn, tropism_pawn_default);
    EXPECT_EQ(eval_params.king_danger, king_danger_default);
}

TEST_F(ConfigTest, ValuesFollowCommentsInTheirOrder) {
    load("# sizes\n# of the tables\n#\n100000\n5000\n# proof nodes\n777\n1.0\n0\n0\n1\n1\n0\n");
    expect_singles({100000, 5000, 777, 1.0f, 0, 0, 1, 1, 0, 1});
}

TEST_F(ConfigTest, FileEndingEarlyRepeatsItsLastLine) {
    // Every later single value reads 7; every table row starts with 7 and
    // keeps the rest of its built-in entries.
    load("100\n7\n");
    expect_singles({100, 7, 7, 7.0f, 7, 7, 7, 7, 7, 1});
    TropismTable pawn = tropism_pawn_default;
    pawn[1] = 7 * 7;  // scaled by eval_scale 7
    for (int d = 2; d <= 7; ++d) pawn[d] = tropism_pawn_default[d] * 7;
    EXPECT_EQ(eval_params.tropism_pawn, pawn);
    EXPECT_EQ(eval_params.king_danger[14][0], 49);
    EXPECT_EQ(eval_params.king_danger[14][8], 950 * 7);
}

TEST_F(ConfigTest, UnreadableNumbersLeaveValuesAtZeroAndSizesFallBack) {
    // A file gives the single values no defaults; unusable sizes become the
    // built-in ones.
    load("lots\n-3\nmany\nhalf\n");
    expect_singles({300000, 200000, 0, 0.0f, 0, 0, 0, 0, 0, 1});
}

TEST_F(ConfigTest, RowsFillFromTheirFirstNumberAndScale) {
    std::string body = "1000\n1000\n1000\n0.5\n1\n1\n0\n0\n1\n";
    body += "40 20 10 3 1 1 0\n";        // pawn: the built-in row
    body += "100 100\n";                 // bishop: two entries, the rest kept
    body += "#\n300 1 1 1 1 1 1 1 1\n";  // knight, after a comment; extra numbers ignored
    body += "x 1 2\n";                   // rook: unreadable, kept
    body += "1 2 3 4 5 6 7\n";           // queen
    body += "-5 1 2 3 4 5 6 7 9\n";      // king danger row 0
    load(body.c_str());
    EXPECT_EQ(eval_params.tropism_pawn, (TropismTable{9999, 20, 10, 5, 1, 0, 0, 0, 9999}));
    EXPECT_EQ(eval_params.tropism_bishop, (TropismTable{9999, 50, 50, 7, 2, 1, 1, 1, 9999}));
    EXPECT_EQ(eval_params.tropism_knight, (TropismTable{9999, 150, 0, 0, 0, 0, 0, 0, 9999}));
    EXPECT_EQ(eval_params.tropism_rook, (TropismTable{9999, 25, 20, 7, 2, 0, 0, 0, 9999}));
    EXPECT_EQ(eval_params.tropism_queen, (TropismTable{9999, 0, 1, 1, 2, 2, 3, 3, 9999}));
    EXPECT_EQ(eval_params.king_danger[0], (std::array<int32_t, 9>{-2, 0, 1, 1, 2, 2, 3, 3, 4}));
    // Rows beyond the file's end repeat its last line.
    EXPECT_EQ(eval_params.king_danger[14], eval_params.king_danger[0]);
}

TEST_F(ConfigTest, MapsHoldLowBytesOfTheScaledTables) {
    load("1000\n1000\n1000\n1.0\n1\n1\n0\n0\n1\n300 20 10 3 1 1 0\n");
    const int e4 = square_at(5, 4), f5 = square_at(6, 5), e1 = SQ_E1;
    EXPECT_EQ(eval_params.tropism_pawn_map[e4 * BOARD_SQUARES + f5], 300 & 0xFF);   // distance 1 wraps
    EXPECT_EQ(eval_params.tropism_pawn_map[e1 * BOARD_SQUARES + e4], 10);           // distance 3
    EXPECT_EQ(eval_params.tropism_pawn_map[e4 * BOARD_SQUARES + e4], 9999 & 0xFF);  // distance 0
}

TEST_F(ConfigTest, LongLinesAreCutAndCarriageReturnsDropped) {
    std::string body = "12345\r\n" + std::string(300, '#') + "\n678\n";
    load(body.c_str());
    EXPECT_EQ(tt.size, 12345);
    EXPECT_EQ(ecache.size, 678);
}

}  // namespace
