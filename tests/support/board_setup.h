// Puts a position on the board the way a session does: variant, set-up text
// and holding line, with the keys and history refreshed.
#pragma once

#include <string>

#include "board/movegen.h"
#include "board/position.h"
#include "search/searcher.h"
#include "shell/game.h"

// The position the unit tests set up and examine: the game record's, as the
// shell's commands write it. setup_board and play_game_move leave a copy in
// the main searcher as a think would take it, for the tests that drive the
// searches directly; those read the searcher's own.
inline Position& pos = game_record.pos;

struct BoardCase {
    Variant variant;
    const char* fen;
    const char* holding;  // "" for none
};

void setup_board(Variant v, const char* fen, const char* holding = "");
inline void setup_board(const BoardCase& c) { setup_board(c.variant, c.fen, c.holding); }

// Coordinate texts of the first n moves of a list, joined by blanks.
std::string moves_text(const Move* list, int32_t n);

// Coordinate texts of the generated moves, in list order, joined by blanks;
// the generator's flags into *result when given.
std::string generated_moves_text(GenMode mode = GEN_ALL, GenResult* result = nullptr);

// The generated move whose coordinate text is `text`; fails the test if none.
Move find_move(Position& on, const char* text);
inline Move find_move(const char* text) { return find_move(pos, text); }

// Plays a move given as text at the game level, recording its key.
void play_game_move(const char* text);
