#include "shell/uci.h"

#include <strings.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/rules.h"
#include "board/setup.h"
#include "board/values.h"
#include "book/binbook.h"
#include "book/notes.h"
#include "book/textbook.h"
#include "search/proof.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timeman.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/config.h"
#include "shell/host.h"
#include "shell/poll.h"

UciSession uci;

namespace {

// Budget of a search that runs until "stop": as long as any think may run.
constexpr int32_t UNLIMITED_CS = 999999;
constexpr int32_t HASH_MB_MAX = 65536;
constexpr int32_t MOVE_OVERHEAD_MAX = 5000;
// The sample of the table that "hashfull" is read from.
constexpr int32_t HASHFULL_SAMPLE = 1000;
// The deepest iteration of a think.
constexpr int32_t MAX_UCI_DEPTH = 40;

struct VariantName {
    const char* name;
    Variant variant;
};

// The names Fairy-Stockfish gives the rules the engine plays exactly.
constexpr VariantName uci_variants[] = {
    {"chess", VARIANT_NORMAL},
    {"crazyhouse", VARIANT_CRAZYHOUSE},
    {"giveaway", VARIANT_SUICIDE},
    {"losers", VARIANT_LOSERS},
};

bool same_word(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

void print_identity() {
    std::printf("id name Vadur 8.5.1.Plorn.2.Vextramor.V002\n");
    std::printf("id author the Vadur developers\n");
    std::printf("option name Hash type spin default %d min 1 max %d\n", DEFAULT_MEMORY_MB, HASH_MB_MAX);
    std::printf("option name Threads type spin default 1 min 1 max %d\n", MAX_SEARCH_THREADS);
    std::printf("option name Ponder type check default false\n");
    std::printf("option name OwnBook type check default true\n");
    std::printf("option name MultiPV type spin default 1 min 1 max %d\n", MULTIPV_MAX);
    std::printf("option name Move Overhead type spin default 30 min 0 max %d\n", MOVE_OVERHEAD_MAX);
    std::printf("option name Clear Hash type button\n");
    std::printf("option name UCI_AnalyseMode type check default false\n");
    std::printf("option name UCI_Variant type combo default chess var chess var crazyhouse var giveaway var losers\n");
    std::printf("uciok\n");
}

// Per mille of the sampled always-replace entries in use.
int32_t hashfull() {
    const int32_t n = tt.size < HASHFULL_SAMPLE ? tt.size : HASHFULL_SAMPLE;
    if (n <= 0 || !tt.always_replace) return 0;
    int32_t used = 0;
    for (int32_t i = 0; i < n; ++i)
        if (tt.always_replace[i].key != 0) ++used;
    return used * 1000 / n;
}

// "cp N" or "mate N", N in moves and negative when the mover is mated.
void score_text(int32_t score, char* text, std::size_t size) {
    if (score > MATE_BOUND)
        std::snprintf(text, size, "mate %d", (MATE_SCORE - score + 1) / 2);
    else if (score < -MATE_BOUND)
        std::snprintf(text, size, "mate %d", -((MATE_SCORE + score) / 2));
    else
        std::snprintf(text, size, "cp %d", score);
}

// The plies below the root the think reached: its deepest node, and never
// less than the iteration or the line (the proof search's lines come from
// trees of their own).
int32_t selective_depth(int32_t depth, int32_t count) {
    int32_t reached = main_searcher.deepest_ply - 1;
    if (reached < depth) reached = depth;
    return reached < count ? count : reached;
}

// One principal variation as an "info" line; multipv numbers the line
// among the several of an analysis (1 for the only one).
void print_info_line(int32_t depth, int32_t multipv, int32_t score, int32_t elapsed_cs, int64_t nodes,
                     const Move* moves, int32_t count) {
    char pv[MAX_PLY * COORD_TEXT_SIZE + 1] = "";
    char move[COORD_TEXT_SIZE];
    for (int32_t i = 0; i < count && i < MAX_PLY; ++i) {
        uci_move_text(moves[i], move);
        std::strcat(pv, i ? " " : "");
        std::strcat(pv, move);
    }
    char score_words[32];
    score_text(score, score_words, sizeof score_words);
    const long long ms = static_cast<long long>(elapsed_cs) * 10;
    const long long nps = ms > 0 ? static_cast<long long>(nodes) * 1000 / ms : 0;
    std::printf("info depth %d seldepth %d multipv %d score %s nodes %lld nps %lld time %lld hashfull %d pv %s\n",
                depth, selective_depth(depth, count), multipv, score_words, static_cast<long long>(nodes), nps, ms,
                hashfull(), pv);
}

// The host's figures as "info" lines; the line is kept for the ponder move
// and, in an analysis of several lines, printed once its think is done.
void report_thinking(const ThinkingLine& t) {
    if (t.note) {
        if (uci.multipv > 0) return;
        char move[COORD_TEXT_SIZE];
        uci_move_text(t.moves[0], move);
        std::printf("info depth %d currmove %s\n", t.depth, move);
        return;
    }
    // The root search and the deepening report the same line at an
    // iteration's end: once is enough.
    if (uci.line_count == t.count && uci.line_nodes == t.nodes && uci.line_depth == t.depth) return;
    uci.line_nodes = t.nodes;
    uci.line_depth = t.depth;
    uci.line_score = t.score;
    uci.line_count = 0;
    for (int32_t i = 0; i < t.count && i < MAX_PLY; ++i) uci.line[uci.line_count++] = t.moves[i];
    if (uci.multipv == 0) print_info_line(t.depth, 1, t.score, t.elapsed_cs, t.nodes, t.moves, t.count);
}

// A line that arrives while a "go" runs: "isready" is answered at once,
// "stop", "ponderhit" and "quit" end the search, anything else waits for
// the loop and ends the search too.
void take_search_line(const char* line) {
    if (std::strcmp(line, "isready") == 0) {
        std::printf("readyok\n");
    } else if (std::strcmp(line, "stop") == 0) {
        uci.stop = 1;
    } else if (std::strcmp(line, "ponderhit") == 0) {
        if (!uci.pondering) return;
        uci.ponderhit = 1;
        uci.stop = 1;
    } else if (std::strcmp(line, "quit") == 0) {
        uci.quit = 1;
        uci.stop = 1;
    } else if (line[0] != '\0') {
        std::snprintf(uci.deferred, sizeof uci.deferred, "%s", line);
        uci.stop = 1;
    }
}

int32_t uci_input_pending() {
    char line[UCI_LINE_MAX + 1];
    while (!uci.stop && input_waiting()) {
        if (!read_uci_line(line)) {
            uci.quit = uci.stop = 1;
            break;
        }
        take_search_line(line);
    }
    if (uci.node_limit > 0 && main_searcher.nodes >= uci.node_limit) return 1;
    return uci.stop;
}

const SearchHost uci_host{uci_input_pending, read_wall_clock, processor_ms, write_nowhere, report_thinking};

// An infinite or ponder search that ended by itself still owes its best
// move only after "stop" or "ponderhit".
void wait_for_stop() {
    char line[UCI_LINE_MAX + 1];
    while (!uci.stop) {
        if (!read_uci_line(line)) {
            uci.quit = uci.stop = 1;
            return;
        }
        take_search_line(line);
    }
}

int32_t to_cs(int64_t ms) {
    const int64_t cs = ms / 10;
    if (cs < 1) return 1;
    return cs > UNLIMITED_CS ? UNLIMITED_CS : static_cast<int32_t>(cs);
}

ClockSettings uci_clock(const GoLimits& go) {
    Position& pos = game_record.pos;
    ClockSettings c = DEFAULT_CLOCK_SETTINGS;
    const int64_t overhead = uci.options.move_overhead_ms;
    const int64_t own = pos.white_to_move ? go.wtime : go.btime;
    const int64_t opp = pos.white_to_move ? go.btime : go.wtime;
    const int64_t inc = pos.white_to_move ? go.winc : go.binc;
    if (go.movetime >= 0) {
        c.fixed_time = to_cs(go.movetime - overhead);
        return c;
    }
    if (go.infinite || go.ponder || own < 0) {
        c.fixed_time = UNLIMITED_CS;
        return c;
    }
    if (uci.base_ms < 0) uci.base_ms = own;
    c.time_left = to_cs(own - overhead);
    c.opp_time_left = to_cs(opp < 0 ? own : opp);
    c.increment = static_cast<int32_t>(inc / 1000);
    c.increment_extra_cs = static_cast<int32_t>(inc % 1000 / 10);
    if (go.movestogo > 0) {
        // The engine's rule for repeating controls, on what is left: the
        // clock shared by the moves to go.
        c.moves_per_control = static_cast<int32_t>(go.movestogo < MOVE_LIST_SIZE ? go.movestogo : MOVE_LIST_SIZE);
        c.base_minutes = 0;
        c.base_seconds = c.time_left / 100;
    } else {
        c.moves_per_control = 0;
        c.base_minutes = static_cast<int32_t>(uci.base_ms / 60000);
        c.base_seconds = static_cast<int32_t>(uci.base_ms % 60000 / 1000);
    }
    return c;
}

// The first legal move, for a think that found none to play (a repetition
// seen at its root) while the game goes on.
Move any_legal_move() {
    Position& pos = game_record.pos;
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    for (int32_t i = 0; i < n; ++i)
        if (move_is_legal(pos, list, i)) return list[i];
    return zero_move;
}

// The table's best move in the position on the board; zero_move for none.
Move table_move() {
    Position& pos = game_record.pos;
    int32_t score = 0, best = -1, threat = 0;
    if (tt_probe(pos, 0, &score, &best, &threat) == TT_MISS) return zero_move;
    Move all[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, all, GEN_ALL).count;
    return best >= 0 && best < n ? all[best] : zero_move;
}

// Whether m is a legal move the rules allow in the position on the board.
bool allowed_now(const Move& m) {
    Position& pos = game_record.pos;
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    for (int32_t i = 0; i < n; ++i)
        if (same_move(list[i], m)) return move_is_legal(pos, list, i);
    return false;
}

// The reply the engine expects to its move m: the latest line's second
// move, else the table's best move after m; zero_move when neither is legal.
Move expected_reply(const Move& m) {
    Position& pos = game_record.pos;
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    int32_t i = 0;
    while (i < n && !same_move(list[i], m)) ++i;
    if (i == n) return zero_move;
    make_move(pos, list, i);
    Move reply = zero_move;
    if (last_move_legal(pos, list, i)) {
        reply = uci.line_count >= 2 && same_move(uci.line[0], m) ? uci.line[1] : table_move();
        if (!allowed_now(reply)) reply = zero_move;
    }
    unmake_move(pos, list, i);
    return reply;
}

void print_best_move(Move m) {
    if (same_move(m, zero_move)) m = any_legal_move();
    if (same_move(m, zero_move)) {
        std::printf("bestmove 0000\n");
        return;
    }
    char best[COORD_TEXT_SIZE], reply[COORD_TEXT_SIZE];
    uci_move_text(m, best);
    // The reply goes with every best move, as the protocol's engines give
    // it: an interface shows it, and one that ponders plays on it.
    const Move expected = expected_reply(m);
    if (!same_move(expected, zero_move)) {
        uci_move_text(expected, reply);
        std::printf("bestmove %s ponder %s\n", best, reply);
        return;
    }
    std::printf("bestmove %s\n", best);
}

void start_go(const GoLimits& go) {
    uci.stop = uci.ponderhit = 0;
    uci.pondering = go.ponder;
    uci.node_limit = go.nodes;
}

Move think_once(const GoLimits& go) {
    Position& pos = game_record.pos;
    uci.line_count = 0;
    uci.line_nodes = -1;
    const SearchOutcome outcome = think(pos, uci_request(go), uci_host);
    pos.ply = 0;
    return outcome.move;
}

Move run_go_think(const GoLimits& go) {
    start_go(go);
    return think_once(go);
}

// Several lines in an analysis: the front end deepens itself, one think a
// line and a depth, each leaving out the first moves of the lines above
// it; the tables carry the work from one think to the next.
Move run_multipv(const GoLimits& go) {
    Position& pos = game_record.pos;
    start_go(go);
    const WallClock start = read_wall_clock();
    Move root[MOVE_LIST_SIZE];
    int32_t root_count = 0;
    if (go.search_move_count > 0) {
        for (int32_t i = 0; i < go.search_move_count; ++i) root[root_count++] = go.search_moves[i];
    } else {
        Move list[MOVE_LIST_SIZE];
        const int32_t n = generate_allowed_moves(pos, list);
        for (int32_t i = 0; i < n; ++i)
            if (move_is_legal(pos, list, i)) root[root_count++] = list[i];
    }
    GoLimits line = go;
    line.infinite = 1;
    Move best = zero_move;
    int64_t nodes = 0;
    const int32_t deepest = go.depth > 0 && go.depth < MAX_UCI_DEPTH ? static_cast<int32_t>(go.depth) : MAX_UCI_DEPTH;
    for (int32_t depth = 2; depth <= deepest && !uci.stop; ++depth) {
        Move firsts[MULTIPV_MAX];
        int32_t found = 0;
        for (int32_t k = 0; k < uci.options.multipv && !uci.stop; ++k) {
            line.depth = depth;
            line.search_move_count = 0;
            for (int32_t i = 0; i < root_count; ++i) {
                bool taken = false;
                for (int32_t j = 0; j < found && !taken; ++j) taken = same_move(firsts[j], root[i]);
                if (!taken) line.search_moves[line.search_move_count++] = root[i];
            }
            if (line.search_move_count == 0) break;
            uci.multipv = k + 1;
            const Move m = think_once(line);
            nodes += main_searcher.nodes;
            if (uci.stop || same_move(m, zero_move) || uci.line_count == 0) break;
            firsts[found++] = m;
            print_info_line(depth, k + 1, uci.line_score, cs_between(start, read_wall_clock()), nodes, uci.line,
                            uci.line_count);
        }
        if (found > 0) best = firsts[0];
    }
    uci.multipv = 0;
    return best;
}

// Reads the next number after a keyword; the text is left past it.
int64_t next_number(char** save) {
    const char* word = strtok_r(nullptr, " \t", save);
    return word ? std::strtoll(word, nullptr, 10) : 0;
}

// The numbers a "go" may carry, by their keywords.
struct GoNumber {
    const char* word;
    int64_t GoLimits::*field;
};

constexpr GoNumber go_numbers[] = {
    {"wtime", &GoLimits::wtime}, {"btime", &GoLimits::btime},         {"winc", &GoLimits::winc},
    {"binc", &GoLimits::binc},   {"movestogo", &GoLimits::movestogo}, {"movetime", &GoLimits::movetime},
    {"depth", &GoLimits::depth}, {"nodes", &GoLimits::nodes},         {"mate", &GoLimits::mate},
};

// A keyword of a number; nullptr for another word.
const GoNumber* go_number(const char* word) {
    for (const GoNumber& n : go_numbers)
        if (std::strcmp(word, n.word) == 0) return &n;
    return nullptr;
}

GoLimits parse_go(char* args) {
    Position& pos = game_record.pos;
    GoLimits go;
    char* save = nullptr;
    // Moves are read after "searchmoves" up to the next keyword.
    bool moves = false;
    for (char* w = strtok_r(args, " \t", &save); w; w = strtok_r(nullptr, " \t", &save)) {
        Move m;
        const bool keyword = go_number(w) || std::strcmp(w, "infinite") == 0 || std::strcmp(w, "ponder") == 0;
        if (keyword) moves = false;
        if (const GoNumber* n = go_number(w)) {
            go.*(n->field) = next_number(&save);
        } else if (std::strcmp(w, "infinite") == 0) {
            go.infinite = 1;
        } else if (std::strcmp(w, "ponder") == 0) {
            go.ponder = 1;
        } else if (std::strcmp(w, "searchmoves") == 0) {
            moves = true;
        } else if (moves && go.search_move_count < MOVE_LIST_SIZE && parse_user_move(pos, w, &m)) {
            go.search_moves[go.search_move_count++] = m;
        }
    }
    return go;
}

// The several lines of MultiPV are for analysis: a search without a clock.
bool wants_multipv(const GoLimits& go) {
    const bool clocked = go.movetime >= 0 || go.wtime >= 0 || go.btime >= 0 || go.ponder || go.nodes > 0;
    return uci.options.multipv > 1 && !clocked;
}

void command_go(char* args) {
    const GoLimits go = parse_go(args);
    Move m = wants_multipv(go) ? run_multipv(go) : run_go_think(go);
    if ((go.infinite || go.ponder) && !uci.stop) wait_for_stop();
    if (go.ponder && uci.ponderhit && !uci.quit) {
        // The expected move was played: a think on the clocks the "go"
        // gave, which are the engine's from the moment of the hit.
        GoLimits timed = go;
        timed.ponder = 0;
        m = run_go_think(timed);
    }
    print_best_move(m);
    uci.pondering = 0;
}

// Selects the variant's rules, values and book, on a fresh board.
void select_uci_variant(Variant v) {
    Position& pos = game_record.pos;
    select_variant(v);
    load_text_book();
    start_new_game();
    refresh_hash(pos);
    start_new_record(pos);
    tt_clear();
}

int32_t read_bool(const char* value) { return value && same_word(value, "true") ? 1 : 0; }

int32_t read_spin(const char* value, int32_t low, int32_t high, int32_t keep) {
    if (!value) return keep;
    char* end = nullptr;
    const long v = std::strtol(value, &end, 10);
    if (end == value) return keep;
    return v < low ? low : v > high ? high : static_cast<int32_t>(v);
}

void command_setoption(char* args) {
    // "name <id> [value <x>]"; the name may hold blanks.
    char* name = std::strstr(args, "name ");
    if (!name) return;
    name += 5;
    char* value = std::strstr(name, " value ");
    if (value) {
        *value = '\0';
        value += 7;
    }
    UciOptions& o = uci.options;
    // clang-format off
    if (same_word(name, "Hash")) {
        o.hash_mb = read_spin(value, 1, HASH_MB_MAX, o.hash_mb);
        size_tables_for_budget(o.hash_mb);
    }
    else if (same_word(name, "OwnBook")) o.own_book = read_bool(value);
    else if (same_word(name, "Move Overhead")) o.move_overhead_ms = read_spin(value, 0, MOVE_OVERHEAD_MAX, o.move_overhead_ms);
    else if (same_word(name, "UCI_AnalyseMode")) o.analyse_mode = read_bool(value);
    else if (same_word(name, "MultiPV")) o.multipv = read_spin(value, 1, MULTIPV_MAX, o.multipv);
    else if (same_word(name, "Threads")) o.threads = read_spin(value, 1, MAX_SEARCH_THREADS, o.threads);
    else if (same_word(name, "Clear Hash")) tt_clear();
    else if (same_word(name, "UCI_Variant")) {
        for (const VariantName& v : uci_variants)
            if (value && same_word(value, v.name)) select_uci_variant(v.variant);
    }
    // clang-format on
    // Ponder tells that the client may send "go ponder"; the engine's use
    // of its time is the same either way.
}

void command_ucinewgame() {
    select_uci_variant(variant);
    forced_win_announced = 0;
    book_learn_hash = 0;
    restore_hand_values();
    uci.base_ms = -1;
}

// A piece letter of a holding: its code by colour, 0 for none.
int32_t hand_code(char c) {
    const char* letters = "PNBRQ";
    const char* at = std::strchr(letters, std::toupper(static_cast<unsigned char>(c)));
    if (!at || c == '\0') return 0;
    static constexpr int32_t white_codes[] = {PC_WP, PC_WN, PC_WB, PC_WR, PC_WQ};
    return white_codes[at - letters] + (std::islower(static_cast<unsigned char>(c)) ? 1 : 0);
}

void set_hands(const char* pieces) {
    Position& pos = game_record.pos;
    std::memset(pos.hand, 0, sizeof pos.hand);
    pos.hand_material[0] = pos.hand_material[1] = 0;
    extra_pawn_side = -1;
    pos.hold_hash = HOLD_HASH_BASE;
    for (const char* c = pieces; *c; ++c) {
        const int32_t code = hand_code(*c);
        if (code == 0) continue;
        const int32_t side = is_white_piece(code) ? 0 : 1;
        if (pos.hand[side][code] >= MAX_HAND_COUNT) continue;
        const int32_t count = ++pos.hand[side][code];
        pos.hold_hash ^= zobrist[code][count];
        pos.hand_material[side] += hand_value[code];
    }
}

void command_position(char* args) {
    Position& pos = game_record.pos;
    char* moves = std::strstr(args, "moves");
    if (moves) *moves = '\0';
    if (std::strncmp(args, "startpos", 8) == 0) {
        start_new_game();
        refresh_hash(pos);
        start_new_record(pos);
    } else if (std::strncmp(args, "fen ", 4) == 0) {
        if (!set_up_uci_fen(args + 4)) {
            std::printf("info string Illegal position: %s\n", args + 4);
            return;
        }
    } else {
        return;
    }
    pos.ply = 0;
    root_black = pos.white_to_move ? 0 : 1;
    if (!moves) return;
    char* save = nullptr;
    for (char* w = strtok_r(moves + 5, " \t", &save); w; w = strtok_r(nullptr, " \t", &save)) {
        Move m;
        if (!parse_user_move(pos, w, &m) || !record_game_move(m, w)) {
            std::printf("info string Illegal move: %s\n", w);
            return;
        }
    }
}

}  // namespace

int32_t read_uci_line(char* line) { return read_long_input_line(line, UCI_LINE_MAX); }

void uci_move_text(const Move& m, char* text) {
    move_to_coord(m, text);
    if (m.from == 0) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

SearchRequest uci_request(const GoLimits& go) {
    Position& pos = game_record.pos;
    // The configuration's switches and the search mode as the shell has
    // them; the rest is this protocol's. Input may stop the search, and the
    // opponent's clock counts.
    SearchRequest r;
    const SearchRequest shell = shell_request();
    r.switches = shell.switches;
    r.search_mode = shell.search_mode;
    r.xboard_mode = 1;
    r.post_mode = 1;
    r.analyzing = uci.options.analyse_mode;
    // A mate in N moves lies within 2N plies; deeper than the deepest
    // iteration means no limit.
    const int64_t plies = go.depth > 0 ? go.depth : go.mate > 0 ? 2 * go.mate : 0;
    r.depth_limit = plies < MAX_UCI_DEPTH ? static_cast<int32_t>(plies) : 0;
    r.book_ply = book_ply;
    r.use_books = uci.options.own_book && go.search_move_count == 0 ? 1 : 0;
    r.root_moves = go.search_moves;
    r.root_move_count = go.search_move_count;
    r.clock = uci_clock(go);
    if (go.depth > 0 || go.mate > 0 || go.nodes > 0) {
        if (go.movetime < 0 && !(pos.white_to_move ? go.wtime >= 0 : go.btime >= 0)) r.clock.fixed_time = UNLIMITED_CS;
    }
    r.memory_budget_mb = uci.options.hash_mb;
    r.threads = uci.options.threads;
    return r;
}

int32_t set_up_uci_fen(const char* text) {
    Position& pos = game_record.pos;
    // The placement without its marks and holdings, then the other fields.
    char fen[UCI_LINE_MAX + 1], hands[UCI_LINE_MAX + 1] = "";
    int32_t promoted[64], promoted_count = 0;
    std::size_t n = 0, h = 0;
    int32_t file = 1, rank = 8, last_square = 0;
    const char* t = text;
    while (*t == ' ') ++t;
    for (; *t && *t != ' ' && n + 1 < sizeof fen; ++t) {
        if (*t == '[') {
            for (++t; *t && *t != ']' && h + 1 < sizeof hands; ++t) hands[h++] = *t;
            if (*t != ']') break;
            continue;
        }
        if (*t == '~') {
            if (last_square && promoted_count < 64) promoted[promoted_count++] = last_square;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(*t)))
            file += *t - '0';
        else if (*t == '/')
            file = 1, --rank;
        else if (std::isalpha(static_cast<unsigned char>(*t)))
            last_square = file <= 8 && rank >= 1 ? square_at(file, rank) : 0, ++file;
        fen[n++] = *t;
    }
    hands[h] = '\0';
    std::snprintf(fen + n, sizeof fen - n, "%s", t);
    if (!fen_is_playable(pos, fen)) return 0;
    set_up_board(pos, fen);
    // The half-move clock: the fifth field.
    int32_t field = 0;
    for (const char* f = t; *f; ++f)
        if (*f == ' ' && f[1] != ' ' && ++field == 4) pos.fifty = std::atoi(f + 1);
    set_hands(hands);
    for (int32_t i = 0; i < promoted_count; ++i)
        if (is_piece(pos.board[promoted[i]])) pos.slot_promoted[pos.square_slot[promoted[i]]] = 1;
    book_ply = 50;
    book_learn_hash = 0;
    return 1;
}

void handle_uci_line(const char* typed) {
    char line[UCI_LINE_MAX + 1];
    std::snprintf(line, sizeof line, "%s", typed);
    char* args = line;
    while (*args && *args != ' ') ++args;
    if (*args) *args++ = '\0';
    while (*args == ' ') ++args;
    // clang-format off
    if (std::strcmp(line, "uci") == 0) print_identity();
    else if (std::strcmp(line, "isready") == 0) std::printf("readyok\n");
    else if (std::strcmp(line, "ucinewgame") == 0) command_ucinewgame();
    else if (std::strcmp(line, "position") == 0) command_position(args);
    else if (std::strcmp(line, "go") == 0) command_go(args);
    else if (std::strcmp(line, "setoption") == 0) command_setoption(args);
    else if (std::strcmp(line, "quit") == 0) uci.quit = 1;
    // clang-format on
    // "stop" and "ponderhit" without a search, and unknown lines: nothing.
}

void run_uci() {
    // The prompt may stand on the line before.
    std::printf("\n");
    std::signal(SIGINT, SIG_IGN);
    modes.xboard_mode = 0;
    modes.show_diagram = 0;
    book_notes_off = 1;
    select_uci_variant(VARIANT_NORMAL);
    handle_uci_line("uci");
    char line[UCI_LINE_MAX + 1];
    while (!uci.quit) {
        if (uci.deferred[0]) {
            std::snprintf(line, sizeof line, "%s", uci.deferred);
            uci.deferred[0] = '\0';
        } else if (!read_uci_line(line)) {
            break;
        }
        handle_uci_line(line);
    }
    end_program();
}
