// Making and unmaking moves on a position, every counter kept
// incrementally. Strictly last-in first-out, indexed by pos.ply.
#pragma once

#include "board/movegen.h"
#include "board/position.h"

void make_move(Position& pos, const Move* list, int i);
void unmake_move(Position& pos, const Move* list, int i);

// The hands were replaced (a "holding" line): what these recorded captures
// credited went with the old hands, so taking one back leaves the new hands
// as they are instead of taking a piece they may not hold.
void forget_hand_credits(UndoRecord* records, int32_t count);

// Readies the record of a game move about to be taken back: the piece its
// capture credited leaves the hand again only while the hand holds one. The
// pawn a holding line lends may have moved to the other side since, and the
// credited pawn with it.
void limit_take_back_to_hand(Position& pos, UndoRecord& u);
