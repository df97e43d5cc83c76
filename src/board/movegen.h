// Pseudo-legal move generation for every variant, in a fixed list order that
// move ordering, the searches, the books and perft all rely on.
#pragma once

#include <cstdint>

#include "board/position.h"

struct Move {
    int32_t from;  // 0 for a drop
    int32_t target;
    int32_t captured;  // PC_EMPTY when none
    int32_t promoted;  // promotion piece, or the dropped piece
    int32_t castled;   // CastleKind
    int32_t ep;        // 1 for en passant
};

constexpr Move zero_move{0, 0, 0, 0, 0, 0};

inline bool same_move(const Move& a, const Move& b) {
    return a.from == b.from && a.target == b.target && a.captured == b.captured && a.promoted == b.promoted &&
           a.castled == b.castled && a.ep == b.ep;
}

// Room for every position, not only for those of real games: a holding can
// give a side dozens of pieces. Each move to a board square comes from the
// first piece on one of the 8 rays through it or from one of 8 knight
// squares (16 movers), a promoting pawn adds 4 more moves on each of its
// 3 lines into the 8 last-rank squares, castling adds 2, and each empty
// square takes at most 5 drops.
constexpr int MOVE_LIST_SIZE = 16 * 64 + 3 * 8 * 4 + 2 + 5 * 64;

// What a generation lists. Suicide ignores it: there captures are
// compulsory, so it lists captures only when there is one.
enum GenMode : int32_t {
    GEN_ALL = 0,
    GEN_CAPTURES = 1,  // captures, and quiet promotions outside suicide
};

struct GenResult {
    int32_t count;          // moves in list[0..count-1]
    int32_t capture_found;  // a capture was listed
    int32_t king_capture;   // the enemy king stands en prise: the list is cut short
};

// Fills the list for the side to move; keeps no state between calls.
GenResult generate_moves(const Position& pos, Move* list, GenMode mode);

// The count generate_moves(pos, list, GEN_ALL) returns, without writing a list.
int32_t count_moves(const Position& pos);
