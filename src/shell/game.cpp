#include "shell/game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/rules.h"
#include "board/setup.h"
#include "bughouse/partner.h"
#include "book/learn.h"
#include "bughouse/monitor.h"
#include "eval/evaluate.h"
#include "board/attacks.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/think.h"
#include "search/timeman.h"
#include "search/tt.h"
#include "shell/host.h"
#include "shell/interpreter.h"
#include "shell/poll.h"
#include "shell/sit.h"

ShellModes modes = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, SEARCH_SELECTIVE};  // pondering allowed and the board shown
int32_t game_result = RESULT_NONE;
int32_t game_closed = 0;
int32_t root_black = 0;
int32_t perft_depth = 4;
ThinkClock think_clock = {0, 0};
int32_t has_partner = 0;
char partner_name[INPUT_LINE_MAX + 1] = "";
ThinkLimits limits = {DEFAULT_CLOCK_SETTINGS, 0, 0, DEFAULT_MEMORY_MB, 0, 1};
GameRecord game_record = {};

void reset_clock_settings() {
    limits.clock = DEFAULT_CLOCK_SETTINGS;
    limits.time_bank = 0;
}

int32_t read_input_line(char* line) { return read_long_input_line(line, INPUT_LINE_MAX); }

int32_t read_long_input_line(char* line, int32_t max_chars) {
    int c;
    int32_t n = 0;
    while ((c = read_input_char()) != EOF && c != '\n')
        if (n < max_chars) line[n++] = static_cast<char>(c);
    if (n > 0 && line[n - 1] == '\r') --n;
    line[n] = '\0';
    return c != EOF || n > 0;
}

int32_t read_file_line(std::FILE* file, char* line, int32_t max_chars) {
    int c;
    int32_t n = 0;
    while ((c = std::fgetc(file)) != EOF && c != '\n')
        if (n < max_chars) line[n++] = static_cast<char>(c);
    // Decided before the carriage return is dropped, so that a final line holding nothing else
    // still counts as read.
    const int32_t read = c != EOF || n > 0;
    if (n > 0 && line[n - 1] == '\r') --n;
    line[n] = '\0';
    return read;
}

int32_t game_record_full() {
    Position& pos = game_record.pos;
    return pos.move_number >= MAX_GAME_MOVES;
}

namespace {

// No separator is added: "e2e4" followed by "e7e5" gives "e2e4e7e5". Text that no longer fits is
// cut off by snprintf.
void append_book_text(const char* text) {
    if (book_ply == 0) book_line[0] = '\0';
    const size_t used = std::strlen(book_line);
    std::snprintf(book_line + used, sizeof book_line - used, "%s", text);
}

}  // namespace

int32_t record_game_move(const Move& m, const char* text) {
    Position& pos = game_record.pos;
    if (game_record_full()) return 0;
    const int32_t n = pos.move_number;
    pos.ply = 0;
    game_record.moves[n] = m;
    make_move(pos, game_record.moves, n);
    game_record.undo[n] = pos.undo_stack[0];
    pos.move_number = n + 1;
    pos.hash_history[n + 1] = pos.hash;
    root_black ^= 1;
    rebuild_piece_list(pos);
    game_record.book_place[n] = BookPlace{book_ply, static_cast<int32_t>(std::strlen(book_line))};
    if (book_ply < 40) append_book_text(text);
    ++book_ply;
    return 1;
}

void take_back_move() {
    Position& pos = game_record.pos;
    const int32_t n = pos.move_number;
    if (n == 0) return;
    pos.ply = 1;
    pos.undo_stack[0] = game_record.undo[n - 1];
    limit_take_back_to_hand(pos, pos.undo_stack[0]);
    // The list has been rebuilt since the move, so the taken piece's slot in
    // the record may now be another piece's: it comes back into the first
    // free slot, which follows the rebuilt list's last.
    if (game_record.moves[n - 1].from != 0 && pos.undo_stack[0].captured_slot != 0)
        pos.undo_stack[0].captured_slot = pos.piece_count + 1;
    pos.move_number = n - 1;
    unmake_move(pos, game_record.moves, n - 1);
    rebuild_piece_list(pos);
    root_black ^= 1;
    // The book goes back to where it stood before the move; one left
    // before it (a set-up, a repetition found) stays left.
    book_ply = game_record.book_place[n - 1].ply;
    book_line[game_record.book_place[n - 1].length] = '\0';
}

const char* result_line(int32_t result) {
    switch (result) {
        case RESULT_BLACK_WINS: return "0-1 {Black Mates}\n";
        case RESULT_WHITE_WINS: return "1-0 {White Mates}\n";
        case RESULT_FIFTY: return "1/2-1/2 {Fifty move rule}\n";
        case RESULT_REPETITION: return "1/2-1/2 {3 fold repetition}\n";
        default: return "1/2-1/2 {Draw}\n";
    }
}

int32_t set_up_from_fen(const char* text) {
    Position& pos = game_record.pos;
    if (!fen_is_playable(pos, text)) return 0;
    set_up_board(pos, text);
    // A set-up position is out of the book and has no book move to learn.
    book_ply = 50;
    book_learn_hash = 0;
    root_black = pos.white_to_move ? 0 : 1;
    tt_clear();
    game_closed = 0;
    return 1;
}

void report_illegal_position(const char* text) {
    // An interface shows the protocol's error form to its user.
    if (modes.xboard_mode)
        std::printf("tellusererror Illegal position\n");
    else
        std::printf("Illegal position: %s\n", text);
}

void print_game_diagram() {
    Position& pos = game_record.pos;
    if (!modes.show_diagram) return;
    std::printf("\n");
    print_board(pos, stdout, engine_side == 0 ? 1 : 0);
}

void print_nps_line() {
    const double elapsed = static_cast<double>(think_clock.end - think_clock.start) * 0.001;
    if (elapsed == 0.0)
        std::printf("NPS: N/A\n");
    else
        std::printf("NPS: %ld\n", static_cast<long>(static_cast<double>(main_searcher.nodes) / elapsed));
}

void end_program() {
    release_helpers();
    close_learn_files();
    tt_release();
    ecache_release();
    std::exit(0);
}

namespace {

double percent(double part, double whole) { return 100.0 * part / whole; }

}  // namespace

void print_search_counters() {
    const Searcher& c = main_searcher;
    // 0/0 has no value: with no node searched the share is shown as 0.
    const double qshare = c.nodes == 0 ? 0.0 : percent(static_cast<double>(c.qnodes), static_cast<double>(c.nodes));
    std::printf("\nNodes: %ld (%0.2f%% qnodes)\n", static_cast<long>(c.nodes), qshare);
    print_nps_line();
    std::printf("ECacheProbes : %ld   ECacheHits : %ld   HitRate : %f%%\n", static_cast<long>(ecache.probes),
                static_cast<long>(ecache.hits), percent(ecache.hits, ecache.probes + 1.0));
    std::printf("TTStores : %ld TTProbes : %ld   TTHits : %ld   HitRate : %f%%\n", static_cast<long>(tt.stores),
                static_cast<long>(tt.probes), static_cast<long>(tt.hits), percent(tt.hits, tt.probes + 1.0));
    std::printf("NTries : %d  NCuts : %d  CutRate : %f%%  TExt: %d\n", c.stats.null_tries, c.stats.null_cuts,
                percent(c.stats.null_cuts, c.stats.null_tries + 1.0), c.stats.threat_extensions);
    std::printf("DeltaTries : %d  DeltaCuts : %d  CutRate : %f%%\n", c.stats.delta_tries, c.stats.delta_cuts,
                percent(c.stats.delta_cuts, c.stats.delta_tries + 1.0));
    std::printf("Check extensions: %ld  Razor drops : %ld  Razor Material : %ld\n", c.stats.check_extensions,
                c.stats.razor_drops, c.stats.razor_material);
    std::printf("Move ordering : %f%%\n", percent(c.stats.first_move_fail_highs, c.stats.fail_highs + 1.0));
}

// For example "  +42s" gives 42, and "-123456789" stops after eight digits at 12345678 and is
// pinned to -9999999.
int32_t leading_number(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    int32_t sign = 1;
    if (*text == '+' || *text == '-') sign = *text++ == '-' ? -1 : 1;
    int64_t value = 0;
    // Pinned well inside the 32-bit range, so that callers may scale it.
    for (; *text >= '0' && *text <= '9' && value < 10000000; ++text) value = value * 10 + (*text - '0');
    // The loop may stop one digit past the bound.
    if (value > LEADING_NUMBER_MAX) value = LEADING_NUMBER_MAX;
    return static_cast<int32_t>(sign * value);
}

namespace {

void print_statistics() {
    Position& pos = game_record.pos;
    print_search_counters();
    std::printf("Material score: %d   Eval : %d  White hand: %d  Black hand : %d\n", pos.material_sum, evaluate(pos),
                pos.hand_material[0], pos.hand_material[1]);
    std::printf("Hash : %X  HoldHash : %X\n", pos.hash, pos.hold_hash);
}

void play_engine_move(const Move& m) {
    Position& pos = game_record.pos;
    char text[COORD_TEXT_SIZE];
    move_to_coord(m, text);
    record_game_move(m, text);
    if (is_repetition(pos))
        game_result = RESULT_REPETITION;
    else if (fifty_moves_passed(pos))
        game_result = RESULT_FIFTY;
    print_statistics();
    if (modes.xboard_mode)
        std::printf("move %s\n", text);
    else
        std::printf("\n%s\n", text);
    if (game_result != RESULT_NONE)
        std::printf("%s", result_line(game_result));
    else if (modes.xboard_mode && rules().partner_board)
        drop_mate_monitor(pos, 0);
}

// engine_side is coded like pos.white_to_move, 1 for White. A win for the engine's own side is
// left out on purpose of the test, so that the winning move is still played.
bool engine_is_mated_or_drawn() {
    return (game_result == RESULT_BLACK_WINS && engine_side == 1) ||
           (game_result == RESULT_WHITE_WINS && engine_side == 0) || game_result == RESULT_STALEMATE ||
           game_result == RESULT_FIFTY || game_result == RESULT_REPETITION;
}

// Analysis plays no move of its own: the moves typed in it are analysed.
bool engine_to_move() {
    Position& pos = game_record.pos;
    return !modes.edit_mode && !modes.analyzing && pos.white_to_move == engine_side && !modes.force_mode &&
           !partner_sit && game_result == RESULT_NONE && !game_closed;
}

// A mate this near is worth the partner's sit: a longer one would cost it
// too much of its clock.
constexpr int32_t PARTNER_SIT_MATE_MOVES = 5;

void play_engine_turn() {
    Position& pos = game_record.pos;
    // The record holds no further move: the game ends drawn instead of
    // writing past it.
    if (game_record_full()) {
        game_result = RESULT_RECORD_FULL;
        std::printf("%s", result_line(game_result));
        return;
    }
    modes.pondering = 0;
    settle_extra_pawn(pos);
    think_clock.start = processor_ms();
    limits.think_time_cap = sit_think_cap();
    const Move m = shell_think(shell_host);
    limits.think_time_cap = 0;
    think_clock.end = processor_ms();
    pos.ply = 0;
    // A resigned game is over: its move is not played.
    if (game_closed) return;
    if (partner_sit && !sit_time_ran_out()) return;
    if (engine_is_mated_or_drawn()) {
        std::printf("%s", result_line(game_result));
        return;
    }
    if (same_move(m, zero_move)) {
        if (game_result != RESULT_NONE) std::printf("%s", result_line(game_result));
        return;
    }
    play_engine_move(m);
    ask_partner_after_move(game_record.think_mate_in > 0 && game_record.think_mate_in <= PARTNER_SIT_MATE_MOVES);
}

// Analysis goes on whatever the game's state; pondering and sitting only in
// a live game, never in force mode, where the interface owns both sides.
bool wants_background_think() {
    Position& pos = game_record.pos;
    if (modes.analyzing) return true;
    return game_result == RESULT_NONE && !game_closed && !modes.force_mode &&
           (partner_sit || (modes.ponder_enabled && !modes.edit_mode && pos.move_number != 0));
}

}  // namespace

void print_user_move_diagram() {
    // At the terminal the board comes with the next prompt when the engine
    // does not answer the move; drawn here as well, it would show twice.
    if (!modes.xboard_mode && !engine_to_move()) return;
    print_game_diagram();
}

void run_background_think() {
    Position& pos = game_record.pos;
    modes.pondering = 1;
    settle_extra_pawn(pos);
    limits.think_time_cap = sit_think_cap();
    // Hurrying keeps input from cutting short the engine's own move; a
    // background think must still give way to the line that arrives.
    SearchRequest request = shell_request();
    request.go_fast = 0;
    apply_outcome(think(pos, request, shell_host));
    limits.think_time_cap = 0;
    modes.pondering = 0;
    pos.ply = 0;
}

void run_main_loop() {
    Position& pos = game_record.pos;
    char line[INPUT_LINE_MAX + 1];
    for (;;) {
        watch_sit_clock();
        if (engine_to_move()) play_engine_turn();
        if (modes.xboard_mode && wants_background_think()) run_background_think();
        if (!await_input_while_sitting()) continue;
        if (!modes.xboard_mode) {
            print_game_diagram();
            std::printf("Vadur: ");
            // At the terminal the analysis runs under the prompt until a
            // line is typed.
            if (modes.analyzing) run_background_think();
        }
        // The end of input ends the run as "quit" does: nothing more can come.
        if (!read_input_line(line)) end_program();
        const uint32_t hold_hash_before = pos.hold_hash;
        handle_line(line);
        end_own_sit_if_holdings_changed(hold_hash_before);
    }
}

void start_new_game() {
    Position& pos = game_record.pos;
    new_game(pos);
    game_result = RESULT_NONE;
    game_phase = 0;
    // The line of the game before goes too: a take-back to the start would
    // otherwise bring it back.
    book_ply = 0;
    book_line[0] = '\0';
    book_learn_hash = 0;
}

void run_book_command() {
    Position& pos = game_record.pos;
    // The games were replayed on the board, each as a new game.
    if (build_binary_book(pos, read_input_line) > 0) {
        game_result = RESULT_NONE;
        game_phase = 0;
    }
}
