// What the engine tells while and after it thinks: the thinking line, notes
// on root moves, the book-move line, the principal variation as text and the
// server lines (mate announcement, search summary).
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/movegen.h"
#include "search/searcher.h"

constexpr int PV_STRING_SIZE = 256;

// The principal variation of the last accepted iteration, for the summary.
// Written by build_pv_string; longer text is cut at 255 characters.
extern char pv_string[PV_STRING_SIZE];

// Depth, score, centiseconds and nodes, then the root line and its table
// continuation. The line's first move may be on the board or not.
void post_thinking(Searcher& s, int32_t score);

// A thinking line with the given figures for a line of moves from the
// position on the board, which it leaves as it was: the proof search's,
// whose line is no row of the principal-variation table.
void post_line(Position& pos, int32_t depth, int32_t score, int64_t node_count, const Move* line, int32_t count);

// A root move that changes the picture; mark is "!" (raised alpha in the
// null window), "!!" (failed high) or "??" (first move failed low). Called
// with list[i] made.
void print_root_note(Searcher& s, int32_t score, const Move* list, int32_t i, const char* mark);

// A book move, played without search.
void print_book_move(Position& pos, const Move& m);

// Rebuilds pv_string from row 1 of the principal-variation table.
void build_pv_string(Searcher& s);

// Appends to text (room for size bytes, cut when full) up to six moves that
// the transposition table gives as best from the current position on, each
// as "<move> ". The position is left as it was.
void append_table_continuation(Position& pos, char* text, std::size_t size);

// Mate announcement for a score above 900000, to the partner in bughouse.
void announce_mate(int32_t score);

// One-line summary of the think for the server; cs the elapsed centiseconds
// and cpu_seconds the processor time of the think.
void whisper_summary(const Searcher& s, int32_t score, int32_t cs, float cpu_seconds);
