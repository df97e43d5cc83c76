// The shell's side of the search seam: the prove command reads its seconds
// from a real line on standard input and the outcome reaches the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "search/proof.h"
#include "search/proof_pool.h"
#include "shell/game.h"
#include "shell/host.h"
#include "support/board_setup.h"

namespace {

// Puts `text` on standard input for the lifetime of the object.
class StdinFeed {
public:
    explicit StdinFeed(const char* text) {
        std::setvbuf(stdin, nullptr, _IONBF, 0);
        saved_ = dup(0);
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_EQ(write(fds[1], text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
        close(fds[1]);
        dup2(fds[0], 0);
        close(fds[0]);
        std::clearerr(stdin);
    }
    ~StdinFeed() {
        dup2(saved_, 0);
        close(saved_);
        std::clearerr(stdin);
    }

private:
    int saved_;
};

class ProveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        modes.xboard_mode = modes.post_mode = 0;
        game_result = RESULT_NONE;
        root_black = 0;
        pn_sizing.node_limit = 200000;
    }
    void TearDown() override {
        game_result = RESULT_NONE;
        root_black = 0;
        variant = VARIANT_BUGHOUSE;
    }
};

TEST_F(ProveCommand, TakesSecondsFromTheLine) {
    StdinFeed feed(" 3 seconds\n");
    setup_board(VARIANT_NORMAL, "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    testing::internal::CaptureStdout();
    run_prove_command();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(search_request.proof_time_limit, 300);
    EXPECT_EQ(out.rfind("\nMax time to search (s): \nP: 0 D: 100000000 ", 0), 0u) << out;
}

TEST_F(ProveCommand, ResultAndRootColourReachTheGame) {
    // Suicide: Black has given everything away and has won.
    StdinFeed feed("1\n");
    setup_board(VARIANT_SUICIDE, "K7/8/8/8/8/8/8/8 b - - 0 1");
    testing::internal::CaptureStdout();
    run_prove_command();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game_result, RESULT_BLACK_WINS);
    EXPECT_EQ(root_black, 1);
}

}  // namespace
