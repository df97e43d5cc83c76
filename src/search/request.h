// The seam between the searches and the rest of the program. The shell
// hands a think or a proof search a request (what it is asked to do) and a
// host (how it reads the clock and learns of waiting input); the search
// hands back an outcome that the shell applies. Nothing in search/ reads the
// shell's state or standard input.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "search/searcher.h"
#include "search/timeman.h"

enum GameResult : int32_t {
    RESULT_NONE = 0,
    RESULT_STALEMATE = 1,
    RESULT_BLACK_WINS = 2,
    RESULT_WHITE_WINS = 3,
    RESULT_FIFTY = 4,
    RESULT_REPETITION = 5,
    // Not one of the rules: the game record is full, announced as a draw.
    RESULT_RECORD_FULL = 6,
};

// Without a "memory" command: small beside today's machines, yet room for
// several seconds of proof tree.
constexpr int32_t DEFAULT_MEMORY_MB = 256;

struct SearchSwitches {
    int32_t futility;        // futility pruning at the frontier
    int32_t drop_reduction;  // quiet drops searched one ply shallower
    int32_t drop_pruning;    // quiet drops at the frontier skipped
};

// The built-in switches, as without a configuration file.
constexpr SearchSwitches DEFAULT_SWITCHES{1, 1, 0};

struct SearchRequest {
    // Modes.
    int32_t xboard_mode = 0;  // under an interface: input may stop a search, server lines go out
    int32_t post_mode = 0;    // thinking output wanted
    int32_t pondering = 0;    // on the opponent's time: runs until input arrives, owes no move
    int32_t analyzing = 0;    // analysis: no book, the proof search does not choose
    // Limits beside the clock's: the deepest iteration, 0 for none.
    int32_t depth_limit = 0;
    // Book state: half-moves of the game line the text book is followed by.
    int32_t book_ply = 0;
    // 0: neither the books nor the learned positions are read or written.
    int32_t use_books = 1;
    // When given, the root moves the alpha-beta search may choose among
    // (a client's "searchmoves"); the proof search does not read them.
    const Move* root_moves = nullptr;
    int32_t root_move_count = 0;
    // Bughouse partner state.
    int32_t go_fast = 0;       // hurry: short budgets, waiting input does not stop
    int32_t partner_dead = 0;  // the partner is lost: the engine resigns instead of sitting
    int32_t sit_refused = 0;   // no sitting: it could not be won on the clocks, or ended this turn
    int32_t own_sit = 0;       // OwnSit the engine already sits for: told once per sit
    // The game's result so far; a think reports what it adds to it.
    int32_t game_result = 0;
    SearchSwitches switches = DEFAULT_SWITCHES;
    SearchMode search_mode = SEARCH_SELECTIVE;
    // Time and memory.
    ClockSettings clock = DEFAULT_CLOCK_SETTINGS;
    int32_t time_bank = 0;         // centiseconds saved from earlier moves; the outcome has the new figure
    int32_t think_time_cap = 0;    // centiseconds any think may run, 0 for no cap
    int32_t proof_time_limit = 0;  // centiseconds the "prove" command's search may run
    int32_t memory_budget_mb = DEFAULT_MEMORY_MB;  // the tables' share; the proof pool gets what is left
    // Threads of the alpha-beta search ("cores"); the proof search runs on one.
    int32_t threads = 1;
};

// A thinking line or a root-move note as figures, for a host that speaks
// another protocol than the text lines.
struct ThinkingLine {
    int32_t depth;
    int32_t score;  // hundredths of a pawn, for the side to move at the root
    int32_t elapsed_cs;
    int64_t nodes;
    const Move* moves;  // from the root position; a note's one move
    int32_t count;
    int32_t note;  // 1: a root move that changes the picture, no full line
};

struct SearchHost {
    // 1 when the running search should stop because input waits.
    int32_t (*input_pending)();
    WallClock (*wall_clock)();
    long (*processor_ms)();
    // Takes every text the searches print: thinking lines, notes on root
    // moves and proofs, server lines.
    void (*write)(const char* text);
    // When set, thinking lines and root-move notes come here as figures
    // instead of as text.
    void (*thinking)(const ThinkingLine& line) = nullptr;
};

// Writers for a host: to standard output, or nowhere.
void write_to_stdout(const char* text);
void write_nowhere(const char* text);

// The searches' one output helper: formats as printf does and hands the
// text to the installed host.
void search_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct SearchOutcome {
    Move move;            // zero_move for none
    int32_t game_result;  // the request's, or what the search proved
    int32_t partner_sit;  // 1: in bughouse the engine must sit
    int32_t root_black;   // 1 when a proof search's root had Black to move; -1 when none ran
    int32_t own_sit;      // OwnSit after the think; the request's when it decided nothing
    int32_t time_bank;    // the request's, with what the think saved or overspent
    int32_t mate_in;      // bughouse: the moves to a mate the engine's own think found, 0 for none
    int32_t resigned;     // 1: the engine resigned the game (bughouse, both partners lost)
};

// A host that never sees input and has no processor clock; the wall clock
// is the real one and the text goes to standard output. Searches started
// without a shell get it.
extern const SearchHost quiet_host;
// The same with the text sent nowhere: the signature and the benchmarks.
extern const SearchHost silent_host;

// The request and host of the running search. Written by think and
// prove_position on entry; a search called directly (tests, benchmarks)
// runs with the defaults: all modes off, built-in switches, quiet_host.
extern SearchRequest search_request;
extern SearchHost search_host;

// What the running search has found so far; its outcome. Started from the
// request by begin_search, written by think, the root search and the proof
// search.
extern SearchOutcome search_outcome;

// Installs the request and host for one search and starts its outcome.
void begin_search(const SearchRequest& request, const SearchHost& host);
