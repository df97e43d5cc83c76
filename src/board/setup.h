// Putting positions on the board: Forsyth-Edwards text, edit mode square by
// square, and the holdings of the "holding" command.
#pragma once

#include <cstdint>

void set_board_from_fen(const char* text);

// Whether the text is a position that can be played in the current variant:
// eight ranks of eight squares, a side to move, one king a side (any number
// in suicide), no pawn on the first or last rank, and the side not to move
// not in check (suicide knows no check). Reads the position only.
int32_t fen_is_playable(const char* text);

void edit_place_piece(int32_t colour, char piece, char file, char rank);
void edit_clear_board();
void parse_holding(const char* line);
