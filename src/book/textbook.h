// Plain-text opening books: one book per variant, read whole into memory and
// probed for continuations of the moves played so far.
#pragma once

#include <cstdint>

#include "board/movegen.h"

constexpr int BOOK_MAX_LINES = 4000;
constexpr int BOOK_LINE_CHARS = 80;  // four characters a move: 20 moves a line
constexpr int BOOK_LINE_MOVES = BOOK_LINE_CHARS / 4;

enum BookMark : uint8_t {
    BOOK_MARK_NONE = 0,
    BOOK_MARK_GOOD = 1,         // "!"
    BOOK_MARK_BAD = 2,          // "?"
    BOOK_MARK_INTERESTING = 3,  // "?" right after another mark
    BOOK_MARK_EQUAL = 4,        // "="
    BOOK_MARK_DUBIOUS = 5,      // "!" right after another mark
};

// Room for the game's line: 255 characters and the terminator.
constexpr int GAME_LINE_SIZE = 256;

// The game's moves as coordinate texts without separators (the first 40
// half-moves at most) and the number of half-moves counted into it. Written
// by the shell's game record and set-up; a book probe that leaves the book
// sets book_ply past it.
extern char book_line[GAME_LINE_SIZE];
extern int32_t book_ply;

// The loaded book. Written only by load_text_book.
// Row i holds the move characters of line i; book_marks[i][k] the mark of
// its move k + 1 (the last byte of a row stays 0).
extern char book_text[BOOK_MAX_LINES][BOOK_LINE_CHARS + 1];
extern uint8_t book_marks[BOOK_MAX_LINES][BOOK_LINE_MOVES + 1];
extern int32_t book_line_count;

// Empties the book, reseeds the random generator from the clock and reads the
// variant's book file. 1 when the file was found, 0 otherwise; prints nothing.
int32_t load_text_book();

// Fills out (room for BOOK_MAX_LINES moves) with the legal book continuations
// of book_line, a move once per line that holds it; returns their number.
int32_t collect_book_candidates(Position& pos, Move* out);

// A random candidate, weighted by the lines holding it; zero_move when none.
Move probe_text_book(Position& pos);
