// Moves as text and text as moves: coordinate notation for the interface and
// the books, algebraic notation for variations, tests and PGN; the diagram.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/movegen.h"

constexpr int COORD_TEXT_SIZE = 6;  // "e7e8q" and its terminator
constexpr int SAN_TEXT_SIZE = 8;    // "exd8=Q+" and its terminator

// Letters by piece code; case by colour.
extern const char PIECE_LETTERS[15];

void move_to_coord(const Move& m, char* text);
// Must be called with the position before the move; leaves it unchanged.
void move_to_san(Position& pos, const Move& m, char* text);
int32_t looks_like_move(const char* line);
int32_t parse_user_move(Position& pos, const char* line, Move* result);
// Odd orientation: White at the bottom.
void print_board(const Position& pos, FILE* out, int32_t orientation);
