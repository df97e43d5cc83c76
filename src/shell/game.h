// The shell's state and the game record. All of it is written by the shell
// (main loop and command interpreter) and read across the engine.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "book/binbook.h"
#include "book/textbook.h"
#include "bughouse/partner.h"
#include "search/request.h"

// Longest input line kept (LINE_MAX is taken by the C library).
constexpr int INPUT_LINE_MAX = 255;

// The modes the commands and the interface set. Written by the command
// interpreter and the main loop.
struct ShellModes {
    int32_t xboard_mode;
    int32_t post_mode;
    int32_t ponder_enabled;
    int32_t force_mode;
    int32_t edit_mode;
    int32_t edit_colour;  // 0 White, 1 Black
    int32_t show_diagram;
    int32_t keep_tables;
    int32_t analyzing;
    int32_t pondering;
    // The alpha-beta search of every think: "search" at the console, the
    // "Search" option under an interface.
    SearchMode search_mode;
    // 1 while the partner sits because the engine asked it to ("sit"),
    // until the engine lets it go. Written by the sit watch; cleared by "new".
    int32_t partner_asked_to_sit;
};

extern ShellModes modes;
extern int32_t game_result;
// 1 once the interface has announced the game's result ("result"): nothing
// thinks until a new game, a set-up, a move or "go" makes the game live again.
extern int32_t game_closed;
extern int32_t root_black;
extern int32_t perft_depth;
// Processor milliseconds at the start and the end of the last think.
struct ThinkClock {
    long start;
    long end;
};
extern ThinkClock think_clock;
extern int32_t has_partner;
extern char partner_name[INPUT_LINE_MAX + 1];

// What limits a think; it travels in the request. Written by the command
// interpreter, and the bank by each think's outcome.
struct ThinkLimits {
    // The clock as the interface set it, and the centiseconds saved from
    // earlier moves.
    ClockSettings clock;
    int32_t time_bank;
    // Centiseconds any think may run, 0 for no cap. Set by the main loop
    // around the thinks of a bughouse sit, so that none runs past the clock
    // reserve.
    int32_t think_time_cap;
    // Megabytes the interface lets the engine's tables take ("memory"); the
    // proof pool gets what the hash tables and the evaluation cache leave
    // of it.
    int32_t memory_budget_mb;
    // The deepest iteration a think may reach ("sd"); 0 for none. Cleared
    // by "new" and "reset".
    int32_t depth_limit;
    // Threads a think searches on ("cores"); 1 until the interface says.
    int32_t threads;
};

extern ThinkLimits limits;

// The clock settings a new run starts with, and an empty bank.
void reset_clock_settings();

static_assert(GAME_LINE_SIZE == INPUT_LINE_MAX + 1, "the book line holds one input line");

// Where the game stood in the text book just before a move: a take-back
// returns the book there, as if the move had never been played.
struct BookPlace {
    int32_t ply;     // book_ply
    int32_t length;  // characters of book_line
};

// The game since the last set-up: move i, the undo record taken right after
// it was made, and where the book stood before it.
struct GameRecord {
    // The game's position, written by the shell's commands and the moves
    // they record; a think searches a copy of it.
    Position pos;
    Move moves[MAX_GAME_MOVES];
    UndoRecord undo[MAX_GAME_MOVES];
    BookPlace book_place[MAX_GAME_MOVES];
    // The moves to a mate the last think found for the engine, 0 for none:
    // what the engine tells its partner after the move. Written by
    // apply_outcome.
    int32_t think_mate_in;
};

extern GameRecord game_record;

// Reads one line without its line end, keeping its first 255 characters.
// Returns 0 at the end of input when nothing was read.
int32_t read_input_line(char* line);
// The same keeping max_chars characters, for protocols with longer lines.
int32_t read_long_input_line(char* line, int32_t max_chars);

// Reads one line of a text file into line (room for max_chars and the
// terminator), without its line end, dropping the rest of a longer line.
// Returns 0 at the end of the file when nothing was read.
int32_t read_file_line(std::FILE* file, char* line, int32_t max_chars);

// Plays a legal move at the game level and records it; `text` is what goes
// into the book line. Returns 0, changing nothing, when the record is full.
int32_t record_game_move(const Move& m, const char* text);
int32_t game_record_full();
void take_back_move();
const char* result_line(int32_t result);

// The start position as a new game: result, phase, book line and the book
// position to learn from cleared with it.
void start_new_game();

// The "book" command: the binary book built from answers on standard input.
void run_book_command();

// A position from its Forsyth-Edwards text as a new game record: side,
// tables cleared, keys refreshed. The text books are not consulted again.
// Returns 0, changing nothing, for a text that is no playable position.
int32_t set_up_from_fen(const char* text);

// The refusal of a set-up text, in the form of the current mode.
void report_illegal_position(const char* text);

// The first eight statistics lines of the last think: nodes, speed, cache,
// tables, null moves, delta pruning, extensions, move ordering.
void print_search_counters();

// The number a prompt answer begins with: blanks skipped, an optional sign,
// decimal digits up to the first other character; 0 when there are none.
// Values are pinned below ten million, so that seconds read this way can be
// taken as centiseconds in 32 bits.
constexpr int32_t LEADING_NUMBER_MAX = 9999999;
int32_t leading_number(const char* text);

// When diagrams are on: an empty line and the board, White at the bottom
// while the engine plays Black, Black at the bottom while it plays White.
void print_game_diagram();

// The diagram after a move typed by the user, unless the next prompt brings
// it anyway.
void print_user_move_diagram();

// The speed of the last think: "NPS: N/A" when it took no measurable time.
void print_nps_line();

// A think on the opponent's time or for analysis; returns when input waits.
void run_background_think();

// Waits for lines and hands each to the interpreter, until the program ends.
[[noreturn]] void run_main_loop();

// Ends the run as "quit" does: files closed, tables released, status 0.
[[noreturn]] void end_program();
