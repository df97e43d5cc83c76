// Putting positions on the board: Forsyth-Edwards text, edit mode square by
// square, and the holdings of the "holding" command.
#pragma once

#include <cstdint>

#include "board/position.h"

void set_board_from_fen(Position& pos, const char* text);

// Whether the text is a position that can be played in the current variant:
// eight ranks of eight squares, a side to move, one king a side (any number
// in suicide), no pawn on the first or last rank, and the side not to move
// not in check (suicide knows no check). Reads the position only.
int32_t fen_is_playable(Position& pos, const char* text);

void edit_place_piece(Position& pos, int32_t colour, char piece, char file, char rank);
void edit_clear_board(Position& pos);
void parse_holding(Position& pos, const char* line);

// The recurring steps of set-up commands.
void refresh_hash(Position& pos);      // hash from scratch, holdings key reset
void start_new_record(Position& pos);  // empty game record from the current position

// A position from its Forsyth-Edwards text with its keys from scratch and
// an empty record behind it: what every set-up from text shares.
void set_up_board(Position& pos, const char* fen);

// The same in a variant chosen first (with its piece values and the
// default hand values) from a new game at ply 0, and the holding line when
// one is given ("" for none). How tests, benchmarks and tools put a
// position on the board.
void set_up_position(Position& pos, Variant v, const char* fen, const char* holding);

// A "holding" line lends the side the engine does not play one pawn more
// than it holds: a pessimism about the opponent. The side index (0 White,
// 1 Black) that has it, -1 when no pawn is lent. Written by parse_holding,
// settle_extra_pawn and the set-ups that empty the hands.
extern int32_t extra_pawn_side;

// Moves the lent pawn to the side the engine does not play, for a holding
// line that came before the engine's side was fixed. Called before thinking.
void settle_extra_pawn(Position& pos);

// Pieces of a code in a side's hand, the lent pawn not counted.
int32_t real_hand_count(const Position& pos, int32_t side, int32_t code);
