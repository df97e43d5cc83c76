// The shell's host poll, driven through a real pipe on standard input in a child
// process: what stops a search, what is served on the spot, and that the
// waiting line stays whole for the main loop; at the terminal and under an
// interface.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "board/position.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timeman.h"
#include "shell/game.h"
#include "shell/poll.h"

namespace {

struct PollCase {
    const char* name;
    Variant variant;
    int32_t xboard, pondering;
    const char* input;
    bool closed;  // the writer has gone: end of input
    // Two polls in a row, then the line the main loop reads (when asked).
    bool read_line;
    const char* transcript;
    bool diagnostics = false;  // the poll of "test" and "prove"
};

void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

constexpr Variant N = VARIANT_NORMAL, Z = VARIANT_CRAZYHOUSE, B = VARIANT_BUGHOUSE, L = VARIANT_LOSERS;

const PollCase poll_cases[] = {
    {"console_move_stops_normal_search", N, 0, 0, "e2e4\n", false, true, "1 1 [e2e4]\n"},
    {"console_move_waits_for_bughouse_search", B, 0, 0, "e2e4\n", false, true, "0 0 [e2e4]\n"},
    {"console_move_stops_analysis", B, 0, 1, "exit\n", false, true, "1 1 [exit]\n"},
    {"console_question_mark_consumed", B, 0, 0, "?\n", false, true, "1 0 []\n"},
    // A script that has run out at the terminal: the think goes on.
    {"console_end_of_input_is_no_line", N, 0, 0, "", true, false, "0 0\n"},
    {"console_diagnostics_never_stop", N, 0, 0, "e2e4\n", false, true, "0 0 [e2e4]\n", true},
    {"nothing_waiting", N, 1, 0, "", false, false, "0 0\n"},
    {"move_stops_normal_search", N, 1, 0, "e2e4\n", false, true, "1 1 [e2e4]\n"},
    {"move_stops_losers_search", L, 1, 0, "e2e4\n", false, true, "1 1 [e2e4]\n"},
    {"move_waits_for_crazyhouse_search", Z, 1, 0, "e2e4\n", false, true, "0 0 [e2e4]\n"},
    {"move_waits_for_bughouse_search", B, 1, 0, "ptell go\n", false, true, "0 0 [ptell go]\n"},
    {"move_stops_ponder_in_crazyhouse", Z, 1, 1, "e2e4\n", false, true, "1 1 [e2e4]\n"},
    {"question_mark_consumed", Z, 1, 0, "?\n", false, true, "1 0 []\n"},
    {"status_served_search_goes_on", N, 1, 1, ".\n", false, false, "stat01: 0 777 5 0 0\n0 0\n"},
    {"status_then_line", N, 1, 1, ".\ne2e4\n", false, true, "stat01: 0 777 5 0 0\n0 1 [e2e4]\n"},
    {"end_of_input_stops_normal", N, 1, 0, "", true, false, "1 1\n"},
    {"end_of_input_not_crazyhouse", Z, 1, 0, "", true, false, "0 0\n"},
};

// Runs the polls in a child whose standard input and output are pipes, and
// returns everything the child wrote.
std::string run_in_child(const PollCase& c) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return "pipe failed";
    // Everything is in the pipe before the child polls.
    const std::string input = c.input;
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) return "write failed";
    if (c.closed) close(in[1]);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        if (!c.closed) close(in[1]);
        close(out[0]);
        close(out[1]);
        std::clearerr(stdin);
        std::setvbuf(stdin, nullptr, _IONBF, 0);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        variant = c.variant;
        modes.xboard_mode = c.xboard;
        modes.pondering = c.pondering;
        main_searcher.nodes = 777;
        main_searcher.iteration_depth = 5;
        search_start = read_wall_clock();
        int32_t (*const poll)() = c.diagnostics ? interface_input_pending : input_pending;
        const int32_t first = poll();
        const int32_t second = poll();
        if (c.read_line) {
            char line[INPUT_LINE_MAX + 1];
            read_input_line(line);
            std::printf("%d %d [%s]\n", first, second, line);
        } else {
            std::printf("%d %d\n", first, second);
        }
        _exit(0);
    }
    close(in[0]);
    close(out[1]);
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    // An open writer kept the child from seeing the end of input.
    if (!c.closed) close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got;
}

class InputPoll : public ::testing::TestWithParam<PollCase> {};

TEST_P(InputPoll, Decisions) { EXPECT_EQ(run_in_child(GetParam()), GetParam().transcript); }

INSTANTIATE_TEST_SUITE_P(Pipe, InputPoll, ::testing::ValuesIn(poll_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
