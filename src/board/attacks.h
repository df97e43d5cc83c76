// Attack detection, the legality test after a made move, repetition and the
// fifty-move count.
#pragma once

#include <cstdint>

#include "board/movegen.h"

// Whether a piece of the given colour (1 White, 0 Black) attacks square s.
int32_t is_attacked(const Position& pos, int32_t s, int32_t by_white);

// Right after make_move(pos, list, i): whether that move was legal.
int32_t last_move_legal(const Position& pos, const Move* list, int i);

// Makes list[i], tests it and takes it back.
int32_t move_is_legal(Position& pos, const Move* list, int i);

// The captures alone, without the quiet promotions that the captures-only
// generation also lists for the quiescence search. Returns their number.
int32_t generate_captures(const Position& pos, Move* list);

// The moves the side to move may choose from, in list order: in losers the
// captures (a promotion only when it captures) when one of them is legal,
// otherwise, and in every other variant, all generated moves. Returns their
// number.
int32_t generate_allowed_moves(Position& pos, Move* list);

// Whether the side to move has a legal move.
int32_t has_legal_move(Position& pos);

// Whether the side to move's king is attacked. Suicide knows no check:
// callers that play by its rules test the variant themselves.
int32_t side_to_move_in_check(const Position& pos);

// Whether the current position, whose key is already in the history at
// move_number + ply - 1, counts as repeated.
int32_t is_repetition(const Position& pos);

// Whether the fifty-move count has passed its hundred plies, so that the
// game is drawn: the claim after a move and every search count it alike.
int32_t fifty_moves_passed(const Position& pos);
