#include "shell/suite.h"

#include <cstdio>
#include <cstring>

#include "board/notation.h"
#include "board/position.h"
#include "diag/epd.h"
#include "eval/evaluate.h"
#include "search/timeman.h"
#include "shell/game.h"
#include "shell/host.h"
#include "shell/poll.h"

namespace {

constexpr int EPD_LINE_MAX = 1999;

// Thinks on the position set up from the line; the verdict of judge_epd_line.
int32_t solve_test_position(const char* line, int32_t centiseconds) {
    Position& pos = game_record.pos;
    print_board(pos, stdout, 1);
    if (interface_input_pending()) {
        char dropped[INPUT_LINE_MAX + 1];
        read_input_line(dropped);
    }
    limits.clock.fixed_time = centiseconds;
    think_clock.start = processor_ms();
    const Move m = shell_think(diagnostics_host);
    think_clock.end = processor_ms();
    pos.ply = 0;
    print_search_counters();
    std::printf("Material score: %d   Eval : %d\n", pos.material_sum, evaluate(pos));
    std::printf("\n");
    char san[SAN_TEXT_SIZE] = "";
    // A position without a legal move has no move to judge.
    if (!same_move(m, zero_move)) move_to_san(pos, m, san);
    return judge_epd_line(line, san);
}

void run_test_position(const char* line, int32_t centiseconds) {
    ++epd_total;
    int32_t verdict = 0;
    // A line that is no playable position counts as not solved.
    if (set_up_from_fen(line))
        verdict = solve_test_position(line, centiseconds);
    else
        report_illegal_position(line);
    if (verdict < 0) std::printf("No best-move or avoid-move found!");
    if (verdict > 0) {
        ++epd_solved;
        std::printf("Solution found.\n");
    } else {
        std::printf("Solution not found.\n");
    }
    std::printf("Solved: %d/%d\n", epd_solved, epd_total);
}

}  // namespace

void run_epd_test() {
    char name[INPUT_LINE_MAX + 1];
    char answer[INPUT_LINE_MAX + 1];
    std::printf("\nName of EPD testsuite: ");
    read_input_line(name);
    std::printf("\nTime per move (s): ");
    read_input_line(answer);
    const int32_t centiseconds = leading_number(answer) * 100;
    std::printf("\n");
    std::FILE* file = std::fopen(name, "r");
    if (!file) {
        std::printf("Cannot open EPD testsuite %s.\n", name);
        return;
    }
    epd_total = epd_solved = 0;
    static char line[EPD_LINE_MAX + 1];
    while (read_file_line(file, line, EPD_LINE_MAX)) run_test_position(line, centiseconds);
    std::fclose(file);
    std::printf("\n");
}
