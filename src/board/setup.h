// Putting positions on the board: Forsyth-Edwards text, edit mode square by
// square, and the holdings of the "holding" command.
#pragma once

#include <cstdint>

void set_board_from_fen(const char* text);
void edit_place_piece(int32_t colour, char piece, char file, char rank);
void edit_clear_board();
void parse_holding(const char* line);

// A "holding" line lends the side the engine does not play one pawn more
// than it holds: a pessimism about the opponent. The side index (0 White,
// 1 Black) that has it, -1 when no pawn is lent. Written by parse_holding,
// settle_extra_pawn and the set-ups that empty the hands.
extern int32_t extra_pawn_side;

// Moves the lent pawn to the side the engine does not play, for a holding
// line that came before the engine's side was fixed. Called before thinking.
void settle_extra_pawn();

// Pieces of a code in a side's hand, the lent pawn not counted.
int32_t real_hand_count(int32_t side, int32_t code);
