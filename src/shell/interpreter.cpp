#include "shell/interpreter.h"

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/values.h"
#include "book/binbook.h"
#include "book/textbook.h"
#include "bughouse/monitor.h"
#include "bughouse/partner.h"
#include "diag/epd.h"
#include "diag/perft.h"
#include "diag/speed.h"
#include "eval/evaluate.h"
#include "search/proof.h"
#include "search/search.h"
#include "search/timeman.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/config.h"
#include "shell/game.h"
#include "shell/host.h"
#include "shell/licence.h"
#include "shell/suite.h"
#include "shell/uci.h"

namespace {

bool is_exact(const char* line, const char* word) { return std::strcmp(line, word) == 0; }

void enter_user_move(const char* typed) {
    Position& pos = game_record.pos;
    Move m;
    if (!parse_user_move(pos, typed, &m)) {
        std::printf("Illegal move: %s\n", typed);
        return;
    }
    if (!record_game_move(m, typed)) {
        std::printf("Illegal move (game record full): %s\n", typed);
        return;
    }
    game_closed = 0;
    print_user_move_diagram();
}

void start_crazyhouse_rules() {
    Position& pos = game_record.pos;
    select_variant(VARIANT_BUGHOUSE);
    start_new_game();
    refresh_hash(pos);
}

// The variant's rules, values and book; the caller refreshes the keys and
// clears the tables.
void select_variant_rules(Variant v) {
    select_variant(v);
    load_text_book();
}

// An interface names the variant only when it is not normal chess, so a
// game it starts is normal chess until a "variant" line says otherwise.
void start_interface_rules() {
    Position& pos = game_record.pos;
    const bool changed = variant != VARIANT_NORMAL;
    select_variant(VARIANT_NORMAL);
    start_new_game();
    refresh_hash(pos);
    if (!modes.keep_tables) tt_clear();
    // Kept tables keep their book too, unless it is another variant's.
    if (!modes.keep_tables || changed) load_text_book();
}

// What "new" and "reset" share: the engine takes Black in a fresh record.
void start_game_as_black() {
    Position& pos = game_record.pos;
    modes.force_mode = 0;
    limits.clock.fixed_time = 0;
    root_black = 0;
    engine_side = 0;
    start_new_record(pos);
    book_learn_hash = 0;
    own_rating = opp_rating = DEFAULT_RATING;
}

void command_new() {
    Position& pos = game_record.pos;
    if (modes.xboard_mode) std::printf("tellics set 1 Vadur 8.5.1.Plorn.2.Vextramor.V002 (5-11-2006)\n");
    game_closed = 0;
    limits.depth_limit = 0;
    if (modes.analyzing) {
        if (modes.xboard_mode && variant != VARIANT_NORMAL) {
            select_variant_rules(VARIANT_NORMAL);
            tt_clear();
        }
        start_new_game();
        refresh_hash(pos);
        start_new_record(pos);
        return;
    }
    if (modes.xboard_mode) {
        start_interface_rules();
    } else {
        start_crazyhouse_rules();
        if (!modes.keep_tables) {
            tt_clear();
            load_text_book();
        }
    }
    partner_sit = 0;
    reset_partner_state();
    modes.partner_asked_to_sit = 0;
    forced_win_announced = 0;
    start_game_as_black();
    drop_mate_monitor(pos, 1);
    restore_hand_values();
}

void command_reset() {
    game_closed = 0;
    limits.depth_limit = 0;
    start_crazyhouse_rules();
    tt_clear();
    load_text_book();
    start_game_as_black();
}

void command_xboard() {
    Position& pos = game_record.pos;
    modes.xboard_mode = 1;
    modes.show_diagram ^= 1;
    std::signal(SIGINT, SIG_IGN);
    std::printf("\n");
    std::printf("tellics set f5 crazyhouse\n");
    // Interfaces that never send "new" (nor a variant) play normal chess.
    select_variant_rules(VARIANT_NORMAL);
    refresh_hash(pos);
    tt_clear();
}

// The name as the line gives it, blanks before it skipped.
void report_unsupported_variant(const char* line) {
    const char* name = text_from(line, 7);
    while (*name == ' ') ++name;
    if (modes.xboard_mode)
        std::printf("Error (unsupported variant): %s\n", name);
    else
        std::printf(
            "Unknown variant: %s (the variants are normal, crazyhouse, bughouse, suicide, giveaway and losers)\n",
            name);
}

void command_variant(const char* line) {
    Position& pos = game_record.pos;
    struct Name {
        const char* name;
        Variant variant;
    };
    static const Name names[] = {
        {"normal", VARIANT_NORMAL},   {"crazyhouse", VARIANT_CRAZYHOUSE}, {"bughouse", VARIANT_BUGHOUSE},
        {"suicide", VARIANT_SUICIDE}, {"giveaway", VARIANT_SUICIDE},      {"losers", VARIANT_LOSERS},
    };
    const Name* found = nullptr;
    for (const Name& n : names) {
        if (!std::strstr(line, n.name)) continue;
        found = &n;
        break;
    }
    if (found)
        select_variant_rules(found->variant);
    else
        report_unsupported_variant(line);
    refresh_hash(pos);
    tt_clear();
}

// A wider value into the 32-bit settings: the clocks and counters are 32
// bits wide.
int32_t clamp_to_int32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void read_clock_value(const char* text, int32_t* variable) {
    long value;
    if (std::sscanf(text, "%ld", &value) == 1) *variable = clamp_to_int32(value);
}

// The increment of "level" in seconds; interfaces send fractions such as
// 0.1, kept to the centisecond. Unreadable text leaves the setting alone.
void read_increment(const char* text) {
    double seconds;
    if (std::sscanf(text, "%lf", &seconds) != 1 || !std::isfinite(seconds)) return;
    const double cs = std::round(seconds * 100.0);
    if (cs >= 100.0 * INT32_MAX || cs <= 100.0 * INT32_MIN) {
        limits.clock.increment = cs > 0 ? INT32_MAX : INT32_MIN;
        limits.clock.increment_extra_cs = 0;
        return;
    }
    const auto whole_cs = static_cast<int64_t>(cs);
    limits.clock.increment = static_cast<int32_t>(whole_cs / 100);
    limits.clock.increment_extra_cs = static_cast<int32_t>(whole_cs % 100);
}

void command_level(const char* line) {
    const char* text = text_from(line, 6);
    long moves = limits.clock.moves_per_control, minutes = limits.clock.base_minutes,
         seconds = limits.clock.base_seconds;
    char inc[32] = "";
    if (std::strchr(text, ':')) {
        std::sscanf(text, "%ld %ld:%ld %31s", &moves, &minutes, &seconds, inc);
    } else {
        std::sscanf(text, "%ld %ld %31s", &moves, &minutes, inc);
        seconds = 0;
    }
    limits.clock.moves_per_control = clamp_to_int32(moves);
    limits.clock.base_minutes = clamp_to_int32(minutes);
    limits.clock.base_seconds = clamp_to_int32(seconds);
    read_increment(inc);
    limits.clock.time_left = limits.clock.opp_time_left =
        clamp_to_int32((60LL * limits.clock.base_minutes + limits.clock.base_seconds) * 100LL);
    limits.clock.fixed_time = 0;
    limits.time_bank = 0;
}

void command_st(const char* line) {
    // strtoll pins a number beyond its range, where a scanf conversion is
    // undefined; the seconds are pinned again before they become centiseconds.
    const char* text = text_from(line, 3);
    char* end = nullptr;
    const long long seconds = std::strtoll(text, &end, 10);
    if (end == text) return;
    limits.clock.fixed_time = clamp_to_int32(100LL * static_cast<int64_t>(clamp_to_int32(seconds)));
}

// A depth limit beside the clock's; unreadable text or a depth below one ply
// keeps the one in force.
void command_sd(const char* line) {
    const char* text = text_from(line, 2);
    char* end = nullptr;
    const long long depth = std::strtoll(text, &end, 10);
    if (end == text || depth < 1) return;
    limits.depth_limit = clamp_to_int32(depth);
}

void command_rating(const char* line) {
    std::sscanf(text_from(line, 7), "%ld %ld", &own_rating, &opp_rating);
    if (own_rating == 0) own_rating = DEFAULT_RATING;
    if (opp_rating == 0) opp_rating = DEFAULT_RATING;
}

void command_holding(const char* line) {
    Position& pos = game_record.pos;
    handle_holding(pos, line);
    forget_hand_credits(game_record.undo, pos.move_number);
}

void command_undo() {
    Position& pos = game_record.pos;
    std::printf("Move number : %d\n", pos.move_number);
    if (pos.move_number > 0) take_back_move();
}

void command_remove() {
    Position& pos = game_record.pos;
    if (pos.move_number <= 1) return;
    take_back_move();
    take_back_move();
}

void end_edit_mode() {
    Position& pos = game_record.pos;
    modes.edit_mode = 0;
    if (pos.board[SQ_E1] == PC_WK) pos.white_castled = 0;
    if (pos.board[SQ_E8] == PC_BK) pos.black_castled = 0;
    // The book cannot follow a position that no longer comes from the game.
    book_line[0] = '\0';
    book_ply = 50;
    tt_clear();
    pos.ep_square = 0;
    refresh_hash(pos);
    start_new_record(pos);
    rebuild_piece_list(pos);
    game_closed = 0;
}

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Returns true when the line was an edit-mode line.
bool handle_edit_line(const char* line) {
    Position& pos = game_record.pos;
    if (line[0] == '.') {
        if (!modes.edit_mode) return false;
        end_edit_mode();
        return true;
    }
    if (!modes.edit_mode) return false;
    if (line[0] == 'c') {
        modes.edit_colour ^= 1;
        return true;
    }
    if (line[0] == '#') {
        edit_clear_board(pos);
        pos.move_number = 0;
        return true;
    }
    if (is_letter(line[0]) && is_letter(line[1]) && is_digit(line[2])) {
        edit_place_piece(pos, modes.edit_colour, line[0], line[1], line[2]);
        return true;
    }
    return false;
}

void command_partner(const char* line) {
    if (line[7] == ' ') {
        if (has_partner) return;
        std::sscanf(line + 8, "%255s", partner_name);
        has_partner = 1;
        std::printf("tellics ptell Hello! I am Vadur and hope you enjoy playing with me.\n");
        std::printf("tellics ptell For help on some commands that I understand, ptell me 'help'\n");
        std::printf(
            "tellics ptell Please note : you *must* use ptell when talking with me, a normal tell will not work.\n");
        std::printf("tellics set f5 bughouse\n");
        return;
    }
    partner_name[0] = '\0';
    has_partner = 0;
    std::printf("tellics set f5 crazyhouse\n");
}

void command_result(const char* line) {
    game_closed = 1;
    if (!book_learning_enabled) return;
    const char* text = text_from(line, 7);
    if (std::strstr(text, "1-0"))
        learn_book(engine_side == 1 ? 1 : 0);
    else if (std::strstr(text, "0-1"))
        learn_book(engine_side == 0 ? 1 : 0);
    else if (std::strstr(text, "1/2-1/2"))
        learn_book(2);
}

void command_ping(const char* line) {
    int n = 0;
    std::sscanf(text_from(line, 5), "%d", &n);
    std::printf("pong %d\n", n);
}

void command_setboard(const char* line) {
    const char* text = text_from(line, 9);
    if (!set_up_from_fen(text)) report_illegal_position(text);
}

void command_perft(const char* line) {
    Position& pos = game_record.pos;
    std::sscanf(text_from(line, 6), "%d", &perft_depth);
    perft_count = 0;
    if (perft_depth != 0) perft(pos, perft_depth);
    std::printf("Raw nodes for depth %d: %ld\n", perft_depth, static_cast<long>(perft_count));
}

// 0/0 has no value: with no node searched the share is shown as 0.
double qnode_percent() {
    const Searcher& c = main_searcher;
    return c.nodes == 0 ? 0.0 : 100.0 * static_cast<double>(c.qnodes) / static_cast<double>(c.nodes);
}

void command_nodes() {
    std::printf("Number of nodes: %ld (%0.2f%% qnodes)\n", static_cast<long>(main_searcher.nodes), qnode_percent());
}

void command_protover() {
    std::printf("feature ping=1 setboard=1 playother=0 san=0 usermove=0 time=1\n");
    std::printf("feature draw=0 sigint=0 sigterm=0 reuse=1 analyze=1\n");
    std::printf("feature myname=\"Vadur 8.5.1.Plorn.2.Vextramor.V002\"\n");
    std::printf("feature variants=\"normal,bughouse,crazyhouse,suicide,giveaway,losers\"\n");
    std::printf("feature memory=1 smp=1\n");
    std::printf("feature option=\"Search -combo *selective /// classic\"\n");
    std::printf("feature colors=1 ics=0 name=0 done=1\n");
}

// The interface's memory allowance in megabytes; nonsense keeps the old one.
void command_memory(const char* line) {
    long megabytes = 0;
    if (std::sscanf(text_from(line, 7), "%ld", &megabytes) != 1 || megabytes < 1) return;
    limits.memory_budget_mb = clamp_to_int32(megabytes);
    size_tables_for_budget(limits.memory_budget_mb);
}

// The interface's thread count; nonsense keeps the old one, and more
// threads than the search has are cut to its most.
void command_cores(const char* line) {
    long n = 0;
    if (std::sscanf(text_from(line, 6), "%ld", &n) != 1 || n < 1) return;
    limits.threads = n > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : static_cast<int32_t>(n);
}

// "search selective" or "search classic", and the interface's
// "option Search=..." (lower-cased by then); another word changes nothing.
void set_search_mode(const char* word) {
    if (is_exact(word, "selective"))
        modes.search_mode = SEARCH_SELECTIVE;
    else if (is_exact(word, "classic"))
        modes.search_mode = SEARCH_CLASSIC;
}

void command_help() {
    static const char rule[] = "-------------------------------------------------";
    std::printf("\n%s\n\n", rule);
    std::printf("Moves:        in coordinates, such as e2e4; promotions such as e7e8q;\n");
    std::printf("              castling as the king's move, such as e1g1; drops such as P@e4\n");
    std::printf("\n");
    std::printf("new:          start a new game\n");
    std::printf("variant <v>:  play normal, crazyhouse, bughouse, suicide, giveaway or losers\n");
    std::printf("go:           make Vadur play the side to move\n");
    std::printf("force:        Vadur stops moving; both sides' moves are typed\n");
    std::printf("undo:         take back one half-move\n");
    std::printf("remove:       take back one move of each side\n");
    std::printf("setboard <f>: set up the position f, given in FEN\n");
    std::printf("edit:         edit the board: c switches colour, # clears it,\n");
    std::printf("              pe4 puts a pawn on e4 (n b r q k likewise), xe4 empties e4,\n");
    std::printf("              . ends editing\n");
    std::printf("level <x>:    the xboard style command to set time\n");
    std::printf("  <x> should be in the form: <a> <b> <c> where:\n");
    std::printf("  a -> moves to TC (0 if using an ICS style TC)\n");
    std::printf("  b -> minutes per game (or minutes:seconds)\n");
    std::printf("  c -> increment in seconds\n");
    std::printf("st <x>:       think x seconds on every move\n");
    std::printf("sd <x>:       search at most x plies deep, until new\n");
    std::printf("time <x>:     Vadur's clock is x centiseconds\n");
    std::printf("otim <x>:     the opponent's clock is x centiseconds\n");
    std::printf("post/nopost:  thinking output on/off\n");
    std::printf("hard/easy:    thinking on the opponent's time on/off (xboard mode)\n");
    std::printf("analyze:      analyse the position until exit\n");
    std::printf("prove:        try to prove or disprove the current pos\n");
    std::printf("book:         build the variant's binary book from a PGN file\n");
    std::printf("diagram/d:    toggle diagram display\n");
    std::printf("nodes:        outputs the number of nodes searched\n");
    std::printf("nps:          outputs Vadur's NPS in search\n");
    std::printf("perft <x>:    compute raw nodes to depth x\n");
    std::printf("search <s>:   selective (the default) or classic search\n");
    std::printf("test:         run an EPD testsuite\n");
    std::printf("speed:        test movegen and evaluation speed\n");
    std::printf("xboard:       put Vadur into xboard mode\n");
    std::printf("warranty:     show warranty details\n");
    std::printf("distribution: show distribution details\n");
    std::printf("exit/quit:    terminate Vadur\n");
    std::printf("\n%s\n\n", rule);
}

void command_exit() {
    if (!modes.analyzing) end_program();
    modes.analyzing = 0;
    modes.pondering = 0;
    time_for_move = 0;
}

// Protocol commands that ask for what the engine does not offer (or that
// its features keep an interface from sending); they are left alone in
// silence, as the protocol allows.
bool is_ignored_protocol_command(const char* line) {
    static const char* const words[] = {"computer", "draw", "hint", "bk", "pause", "resume"};
    static const char* const with_argument[] = {"name ", "ics ", "nps ", "egtpath ", "option "};
    for (const char* w : words)
        if (is_exact(line, w)) return true;
    for (const char* w : with_argument)
        if (has_prefix(line, w)) return true;
    return false;
}

bool is_blank(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    return *line == '\0';
}

// A blank line is nothing typed: the rest of a "?" that stopped a search, or
// Enter pressed at the prompt.
void report_unknown_command(const char* typed, const char* line) {
    if (is_blank(line)) return;
    if (modes.xboard_mode)
        std::printf("Error (unknown command): %s\n", typed);
    else
        std::printf("Illegal move: %s\n", line);
}

// The commands from "quit" to "edit" in their fixed order; true when one
// matched.
bool handle_early_command(const char* line) {
    Position& pos = game_record.pos;
    if (is_exact(line, "quit")) end_program();
    // clang-format off
    if (is_exact(line, "exit")) command_exit();
    else if (is_exact(line, "diagram") || is_exact(line, "d")) modes.show_diagram ^= 1;
    else if (has_prefix(line, "perft")) command_perft(line);
    else if (is_exact(line, "new")) command_new();
    else if (is_exact(line, "xboard")) command_xboard();
    else if (is_exact(line, "uci") && !modes.xboard_mode) run_uci();
    else if (is_exact(line, "nodes")) command_nodes();
    else if (is_exact(line, "nps")) print_nps_line();
    else if (is_exact(line, "post")) modes.post_mode = modes.xboard_mode ? 1 : modes.post_mode ^ 1;
    else if (is_exact(line, "nopost")) modes.post_mode = 0;
    else if (is_exact(line, "random")) {}
    else if (is_exact(line, "hard")) modes.ponder_enabled = 1;
    else if (is_exact(line, "easy")) modes.ponder_enabled = 0;
    else if (is_exact(line, "?")) {}
    else if (is_exact(line, "white")) {
        // clang-format on
        pos.white_to_move = 1;
        root_black = 0;
        engine_side = 0;
    } else if (is_exact(line, "black")) {
        pos.white_to_move = 0;
        root_black = 1;
        engine_side = 1;
    } else if (is_exact(line, "force"))
        modes.force_mode = 1;
    else if (is_exact(line, "go")) {
        engine_side = pos.white_to_move;
        modes.force_mode = 0;
        game_closed = 0;
        // clang-format off
    } else if (has_prefix(line, "time")) read_clock_value(text_from(line, 5), &limits.clock.time_left);
    else if (has_prefix(line, "otim")) read_clock_value(text_from(line, 5), &limits.clock.opp_time_left);
    else if (has_prefix(line, "level")) command_level(line);
    else if (has_prefix(line, "rating")) command_rating(line);
    else if (has_prefix(line, "holding")) command_holding(line);
    else if (has_prefix(line, "variant")) command_variant(line);
    // clang-format on
    // The main loop starts the analysis at once and again after every
    // later line; started here too, one that ends by itself would run twice.
    // clang-format off
    else if (has_prefix(line, "analyze")) modes.analyzing = 1;
    else if (has_prefix(line, "undo")) command_undo();
    else if (has_prefix(line, "remove")) command_remove();
    // clang-format on
    else if (has_prefix(line, "edit")) {
        modes.edit_mode = 1;
        modes.edit_colour = 0;
    } else
        return false;
    return true;
}

// The commands after the edit-mode lines; true when one matched.
bool handle_late_command(const char* line) {
    Position& pos = game_record.pos;
    // clang-format off
    if (has_prefix(line, "partner")) command_partner(line);
    else if (has_prefix(line, "ptell")) handle_ptell(line);
    else if (has_prefix(line, "test")) run_epd_test();
    else if (has_prefix(line, "st")) command_st(line);
    else if (has_prefix(line, "sd")) command_sd(line);
    else if (has_prefix(line, "book")) run_book_command();
    else if (has_prefix(line, "speed")) speed_test(pos);
    else if (has_prefix(line, "result")) command_result(line);
    else if (has_prefix(line, "prove")) run_prove_command();
    else if (has_prefix(line, "ping")) command_ping(line);
    else if (has_prefix(line, "memory")) command_memory(line);
    else if (has_prefix(line, "cores ")) command_cores(line);
    else if (has_prefix(line, "search ")) set_search_mode(text_from(line, 7));
    else if (has_prefix(line, "option search=")) set_search_mode(text_from(line, 14));
    else if (has_prefix(line, "fritz")) modes.keep_tables = 1;
    else if (has_prefix(line, "reset")) command_reset();
    else if (has_prefix(line, "setboard")) command_setboard(line);
    else if (has_prefix(line, ".")) {}
    else if (has_prefix(line, "protover 2")) command_protover();
    else if (has_prefix(line, "accepted")) {}
    else if (has_prefix(line, "rejected")) std::printf("Interface does not support a required feature...expect trouble.\n");
    else if (has_prefix(line, "warranty")) print_warranty();
    else if (has_prefix(line, "distribution")) print_distribution();
    else if (is_exact(line, "help")) command_help();
    else if (is_ignored_protocol_command(line)) {}
    else return false;
    // clang-format on
    return true;
}

}  // namespace

void handle_line(const char* typed) {
    if (!modes.edit_mode && looks_like_move(typed)) {
        enter_user_move(typed);
        return;
    }
    char line[INPUT_LINE_MAX + 1];
    std::snprintf(line, sizeof line, "%s", typed);
    if (!std::strstr(line, "setboard"))
        for (char* c = line; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));

    if (handle_early_command(line)) return;
    if (handle_edit_line(line)) return;
    if (handle_late_command(line)) return;
    report_unknown_command(typed, line);
}
