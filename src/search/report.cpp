#include "search/report.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/rules.h"
#include "search/request.h"
#include "search/searcher.h"
#include "search/timeman.h"
#include "search/tt.h"

char pv_string[PV_STRING_SIZE];

namespace {

// Continuations stop here: a thinking line should not read like a second
// principal variation.
constexpr int32_t CONTINUATION_MOVES = 6;

void append(char* text, std::size_t size, const char* more) {
    const std::size_t used = std::strlen(text);
    if (used + 1 >= size) return;
    std::snprintf(text + used, size - used, "%s", more);
}

void print_numbers(int32_t depth, int32_t score, int64_t node_count) {
    search_print("%2d %7ld %5ld %8ld  ", depth, static_cast<long>(score), static_cast<long>(elapsed_cs()),
                 static_cast<long>(node_count));
}

// Prints the moves of the line from the position on the board, making them;
// returns how many it made. The undo stack ends at MAX_PLY.
int32_t print_and_make(Position& pos, const Move* line, int32_t count) {
    char san[SAN_TEXT_SIZE];
    int32_t made = 0;
    for (; made < count && pos.ply < MAX_PLY - 1; ++made) {
        move_to_san(pos, line[made], san);
        make_move(pos, line, made);
        search_print("%s ", san);
    }
    return made;
}

void continue_from_table(Position& pos, char* text, std::size_t size, int32_t moves_left) {
    // The undo stack ends at MAX_PLY; a line that long shows no continuation.
    if (moves_left == 0 || pos.ply >= MAX_PLY - 1) return;
    int32_t score = 0, best = -1, threat = 0;
    if (tt_probe(pos, 0, &score, &best, &threat) == TT_MISS) return;
    Move list[MOVE_LIST_SIZE];
    if (best < 0 || best >= generate_moves(pos, list, GEN_ALL).count) return;
    char san[SAN_TEXT_SIZE];
    move_to_san(pos, list[best], san);
    make_move(pos, list, best);
    if (last_move_legal(pos, list, best)) {
        append(text, size, "<");
        append(text, size, san);
        append(text, size, "> ");
        continue_from_table(pos, text, size, moves_left - 1);
    }
    unmake_move(pos, list, best);
}

// Number of moves in row 1 of the principal-variation table.
int32_t root_line_length(const Searcher& s) { return s.pv_length[1] > 1 ? s.pv_length[1] - 1 : 0; }

// Hands the figures to a host that takes them instead of text; false when
// the host wants the text line.
bool hand_over_line(int32_t depth, int32_t score, int64_t node_count, const Move* moves, int32_t count, int32_t note) {
    if (!search_host.thinking) return false;
    search_host.thinking(ThinkingLine{depth, score, elapsed_cs(), node_count, moves, count, note});
    return true;
}

// A made move has left its square (or, as a drop, filled its target).
bool is_made(Position& pos, const Move& m) {
    if (m.from == 0) return pos.board[m.target] != PC_EMPTY;
    return pos.board[m.from] == PC_EMPTY;
}

}  // namespace

void append_table_continuation(Position& pos, char* text, std::size_t size) {
    continue_from_table(pos, text, size, CONTINUATION_MOVES);
}

void post_thinking(Searcher& s, int32_t score) {
    // Only the main searcher speaks for the think.
    if (s.helper_index != 0) return;
    Position& pos = s.pos;
    if (hand_over_line(s.iteration_depth, score, s.nodes, &s.pv_table[1][1], root_line_length(s), 0)) return;
    print_numbers(s.iteration_depth, score, s.nodes);
    const Move* line = &s.pv_table[1][1];
    const bool retake = root_line_length(s) > 0 && is_made(pos, line[0]);
    if (retake) unmake_move(pos, line, 0);
    const int32_t count = print_and_make(pos, line, root_line_length(s));
    char continuation[CONTINUATION_MOVES * (SAN_TEXT_SIZE + 3) + 1] = "";
    append_table_continuation(pos, continuation, sizeof continuation);
    search_print("%s", continuation);
    for (int32_t j = count - 1; j >= 0; --j) unmake_move(pos, line, j);
    if (retake) make_move(pos, line, 0);
    search_print("\n");
}

void post_line(Position& pos, int32_t depth, int32_t score, int64_t node_count, const Move* line, int32_t count) {
    if (hand_over_line(depth, score, node_count, line, count, 0)) return;
    print_numbers(depth, score, node_count);
    const int32_t made = print_and_make(pos, line, count);
    for (int32_t j = made - 1; j >= 0; --j) unmake_move(pos, line, j);
    search_print("\n");
}

void print_root_note(Searcher& s, int32_t score, const Move* list, int32_t i, const char* mark) {
    if (s.helper_index != 0) return;
    Position& pos = s.pos;
    if (hand_over_line(s.iteration_depth, score, s.nodes, &list[i], 1, 1)) return;
    print_numbers(s.iteration_depth, score, s.nodes);
    unmake_move(pos, list, i);
    char san[SAN_TEXT_SIZE];
    move_to_san(pos, list[i], san);
    make_move(pos, list, i);
    search_print("%s %s", san, mark);
    search_print("\n");
}

void print_book_move(Position& pos, const Move& m) {
    char san[SAN_TEXT_SIZE];
    move_to_san(pos, m, san);
    search_print("0 0 0 0 %s (Book Move)\n", san);
}

void build_pv_string(Searcher& s) {
    Position& pos = s.pos;
    std::memset(pv_string, 0, sizeof pv_string);
    const int32_t count = root_line_length(s);
    const Move* line = &s.pv_table[1][1];
    char san[SAN_TEXT_SIZE];
    for (int32_t j = 0; j < count; ++j) {
        move_to_san(pos, line[j], san);
        make_move(pos, line, j);
        append(pv_string, sizeof pv_string, san);
        append(pv_string, sizeof pv_string, " ");
    }
    append_table_continuation(pos, pv_string, sizeof pv_string);
    for (int32_t j = count - 1; j >= 0; --j) unmake_move(pos, line, j);
}

void announce_mate(int32_t score) {
    const int32_t moves = (MATE_SCORE - score) / 2;
    if (rules().partner_board)
        search_print("tellics ptell Mate in %d, give him no more pieces.\n", moves);
    else
        search_print("tellics kibitz Mate in %d\n", moves);
}

void whisper_summary(const Searcher& s, int32_t score, int32_t cs, float cpu_seconds) {
    const double n = static_cast<double>(s.nodes);
    search_print("tellics whisper d%d %+.2f %s n: %ld qp: %.0f%% fh: %.0f%% dc: %d time: %.2f nps: %ld\n", s.last_depth,
                 score * 0.01, pv_string, static_cast<long>(s.nodes), 100.0 * static_cast<double>(s.qnodes) / (n + 1),
                 100.0 * s.stats.first_move_fail_highs / (s.stats.fail_highs + 1.0), s.stats.drop_cuts, cs * 0.01,
                 static_cast<long>(n / cpu_seconds));
}
