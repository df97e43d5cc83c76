// Putting positions on the board: Forsyth-Edwards text, edit mode square by
// square, and the holdings of the "holding" command.
#pragma once

#include <cstdint>

void set_board_from_fen(const char* text);
void edit_place_piece(int32_t colour, char piece, char file, char rank);
void edit_clear_board();
void parse_holding(const char* line);

// The recurring steps of set-up commands.
void refresh_hash();       // hash from scratch, holdings key reset
void start_new_record();   // empty game record from the current position
