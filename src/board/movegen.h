// Pseudo-legal move generation for every variant, in a fixed list order that
// move ordering, the searches, the books and perft all rely on.
#pragma once

#include <cstdint>

struct Move {
    int32_t from;      // 0 for a drop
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

// Generator state: set by each call (gen_count, capture_found, king_capture)
// or by the caller around it (captures_only; suicide calls set it themselves).
extern int32_t gen_count;
extern int32_t captures_only;
extern int32_t capture_found;
extern int32_t king_capture;

// Fills list[0..gen_count-1] for the side to move.
void generate_moves(Move* list);
