// The Universal Chess Interface: a second front end on the same engine,
// entered when the first command is "uci". Positions, limits and options
// arrive as that protocol has them; the think runs on a request and a host
// of this unit's, whose thinking lines come back as figures and go out as
// "info" lines. Variants are named as Fairy-Stockfish names them.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"
#include "search/request.h"
#include "shell/game.h"

// A "position" line lists every move of the game: room for a full record
// of them after the longest set-up text.
constexpr int UCI_LINE_MAX = 8191;

// The most lines an analysis shows at once.
constexpr int32_t MULTIPV_MAX = 16;

// The options a client sets. Written by "setoption" only.
struct UciOptions {
    int32_t hash_mb = DEFAULT_MEMORY_MB;  // the tables' allowance, as xboard's "memory"
    int32_t own_book = 1;                 // the text and binary books, and the learning files
    int32_t move_overhead_ms = 30;        // kept back from the clock for the line's way to the client
    int32_t analyse_mode = 0;             // UCI_AnalyseMode: no book, the proof search does not choose
    int32_t multipv = 1;                  // lines an analysis shows
    int32_t threads = 1;                  // threads of the alpha-beta search
};

// What one "go" asked for; times in milliseconds, -1 when not given.
struct GoLimits {
    int64_t wtime = -1, btime = -1, winc = 0, binc = 0;
    int64_t movestogo = 0;
    int64_t movetime = -1;
    int64_t depth = 0;
    int64_t nodes = 0;
    int64_t mate = 0;
    int32_t infinite = 0;
    int32_t ponder = 0;
    Move search_moves[MOVE_LIST_SIZE];
    int32_t search_move_count = 0;
};

// The state of a UCI session. Written by the UCI loop and, while a search
// runs, by its input poll.
struct UciSession {
    UciOptions options;
    // Milliseconds on the mover's clock at the first timed "go" of the game:
    // the base the clock rules compare the clock with; -1 until then.
    int64_t base_ms = -1;
    // The running "go": stopped, a "ponderhit" seen, "quit" seen.
    int32_t stop = 0;
    int32_t ponderhit = 0;
    int32_t quit = 0;
    int32_t pondering = 0;   // the running think is a "go ponder"
    int64_t node_limit = 0;  // 0 for none
    // A line that came in while thinking and is not for the search: the loop
    // handles it next. Empty when none.
    char deferred[UCI_LINE_MAX + 1] = "";
    // The latest principal variation reported, for the ponder move.
    Move line[MAX_PLY];
    int32_t line_count = 0;
    int64_t line_nodes = -1;  // and its figures, to pass over a repeat
    int32_t line_depth = 0;
    int32_t line_score = 0;
    // The line of an analysis of several whose think runs, from 1; 0 when
    // the think shows one line.
    int32_t multipv = 0;
};

extern UciSession uci;

// Answers "uci" and reads commands in that protocol until the end.
[[noreturn]] void run_uci();

// Reads one line without its line end, keeping its first UCI_LINE_MAX
// characters. Returns 0 at the end of input when nothing was read.
int32_t read_uci_line(char* line);

// One command line of the protocol; the loop's step, exposed for tests.
void handle_uci_line(const char* line);

// A position as Fairy-Stockfish writes it: holdings in brackets after the
// placement, "~" after a promoted piece, the half-move clock read. Returns
// 0, changing nothing, for a text that is no playable position.
int32_t set_up_uci_fen(const char* text);

// A move in the protocol's coordinates: drops with a capital letter.
void uci_move_text(const Move& m, char* text);

// The request a "go" makes: its clocks mapped onto the engine's rules.
SearchRequest uci_request(const GoLimits& go);
