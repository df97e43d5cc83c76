// Binary opening books: gdbm databases of position keys and counts, built
// from PGN collections, probed for weighted moves and taught by results.
#pragma once

#include <cstdint>

#include "board/movegen.h"

// Key of the last book position, remembered for book learning; 0 when none.
// Written by the book probe, cleared by a new game and by set-up.
extern uint32_t book_learn_hash;
// 1 when Black was to move in that position. Written by the book probe.
extern int32_t book_learn_black;
// The players' ratings, which weigh what a result teaches. Written by the
// "rating" command and reset by "new".
extern long own_rating;
extern long opp_rating;
// Both before any "rating" command, and for a rating given as 0.
constexpr long DEFAULT_RATING = 2000;

// Room for an answer or a PGN token: 255 characters and the terminator.
constexpr int BOOK_TEXT_SIZE = 256;

// Reads one answer line into line (room for 256 characters); 0 at the end
// of input when nothing was read.
using BookAnswerReader = int32_t (*)(char* line);

// The "book" command: asks for a PGN file and a KeyCache size, read with
// read_answer, and builds the variant's book from the games. A missing PGN
// file is reported and nothing built. The book is built under temporary
// names and replaces the old one only when complete: a build that fails says
// so in one line, removes what it wrote and leaves the old book as it was. Each game is replayed
// from a new game on the board; returns the number of games begun, 0 when
// it stopped before the first.
int32_t build_binary_book(Position& pos, BookAnswerReader read_answer);

// The weighted book move of the current position; zero_move (target 0)
// when the book has none.
Move probe_binary_book(Position& pos);

// Adds a random boost of up to 1.35 times the largest weight to each of the
// count weights, then returns the index of the largest (the first on ties).
int32_t pick_book_candidate(int64_t* weights, int32_t count);

// Teaches the book the game's outcome for the engine: 1 won, 0 lost, 2 draw.
void learn_book(int32_t result);
