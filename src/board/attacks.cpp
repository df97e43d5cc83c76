#include "board/attacks.h"

#include "board/makemove.h"
#include "board/position.h"
#include "board/rules.h"

namespace {

constexpr int32_t diagonal_steps[4] = {11, -11, 13, -13};
constexpr int32_t knight_jumps[8] = {10, -10, 14, -14, 23, -23, 25, -25};
constexpr int32_t orthogonal_steps[4] = {12, -12, 1, -1};
// Fifty moves of each side without a capture or a pawn move.
constexpr int32_t FIFTY_MOVE_PLIES = 100;

// Walks on from s + d while squares are empty; true when the first piece met
// is one of the two sliders.
inline bool slider_on_ray(const Position& pos, int32_t s, int32_t d, int32_t slider, int32_t queen) {
    int32_t t = s + d;
    while (pos.board[t] == PC_EMPTY) t += d;
    return pos.board[t] == slider || pos.board[t] == queen;
}

}  // namespace

int32_t is_attacked(const Position& pos, int32_t s, int32_t by_white) {
    const int32_t side = by_white ? 0 : 1;
    const int32_t pawn = PC_WP + side, knight = PC_WN + side, king = PC_WK + side, rook = PC_WR + side,
                  queen = PC_WQ + side, bishop = PC_WB + side;
    const int32_t* b = pos.board;
    for (int32_t d : diagonal_steps) {
        const int32_t code = b[s + d];
        if (code == pawn) {
            // A pawn attacks only forwards: White's stand below the square.
            if (by_white ? d < 0 : d > 0) return 1;
            continue;
        }
        if (code == king) return 1;
        if (code == PC_FRAME) continue;
        if (code == bishop || code == queen) return 1;
        if (code == PC_EMPTY && slider_on_ray(pos, s + d, d, bishop, queen)) return 1;
    }
    for (int32_t d : knight_jumps)
        if (b[s + d] == knight) return 1;
    for (int32_t d : orthogonal_steps) {
        const int32_t code = b[s + d];
        if (code == king || code == rook || code == queen) return 1;
        if (code == PC_EMPTY && slider_on_ray(pos, s + d, d, rook, queen)) return 1;
    }
    return 0;
}

int32_t last_move_legal(const Position& pos, const Move* list, int i) {
    if (!rules().king_royal) return 1;
    const int32_t by_white = pos.white_to_move;
    switch (list[i].castled) {
        case CASTLE_NONE: return !is_attacked(pos, by_white ? pos.black_king : pos.white_king, by_white);
        case CASTLE_WHITE_SHORT:
            return !is_attacked(pos, SQ_E1, 0) && !is_attacked(pos, SQ_F1, 0) && !is_attacked(pos, SQ_G1, 0);
        case CASTLE_WHITE_LONG:
            return !is_attacked(pos, SQ_E1, 0) && !is_attacked(pos, SQ_D1, 0) && !is_attacked(pos, SQ_C1, 0);
        case CASTLE_BLACK_SHORT:
            return !is_attacked(pos, SQ_E8, 1) && !is_attacked(pos, SQ_F8, 1) && !is_attacked(pos, SQ_G8, 1);
        case CASTLE_BLACK_LONG:
            return !is_attacked(pos, SQ_E8, 1) && !is_attacked(pos, SQ_D8, 1) && !is_attacked(pos, SQ_C8, 1);
        default: return 0;
    }
}

int32_t move_is_legal(Position& pos, const Move* list, int i) {
    make_move(pos, list, i);
    const int32_t legal = last_move_legal(pos, list, i);
    unmake_move(pos, list, i);
    return legal;
}

int32_t generate_captures(const Position& pos, Move* list) {
    const int32_t n = generate_moves(pos, list, GEN_CAPTURES).count;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i)
        if (list[i].captured != PC_EMPTY) list[kept++] = list[i];
    return kept;
}

int32_t generate_allowed_moves(Position& pos, Move* list) {
    // With a royal king a capture is compulsory only when one is legal.
    if (rules().captures_compulsory && rules().king_royal) {
        const int32_t n = generate_captures(pos, list);
        for (int32_t i = 0; i < n; ++i)
            if (move_is_legal(pos, list, i)) return n;
    }
    return generate_moves(pos, list, GEN_ALL).count;
}

int32_t has_legal_move(Position& pos) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    for (int32_t i = 0; i < n; ++i)
        if (move_is_legal(pos, list, i)) return 1;
    return 0;
}

int32_t side_to_move_in_check(const Position& pos) {
    return pos.white_to_move ? is_attacked(pos, pos.white_king, 0) : is_attacked(pos, pos.black_king, 1);
}

int32_t fifty_moves_passed(const Position& pos) { return pos.fifty > FIFTY_MOVE_PLIES; }

int32_t is_repetition(const Position& pos) {
    const int32_t n = pos.move_number, p = pos.ply, f = pos.fifty;
    const uint32_t h = pos.hash;
    const int32_t c = n + p - 1;
    if (f > 3) {
        for (int32_t i = c - 2; i >= 0 && i >= n && i >= c - f; i -= 2)
            if (pos.hash_history[i] == h) return 1;
    }
    if (f > 5) {
        int32_t count = 0;
        for (int32_t i = (p & 1) ? n - 2 : n - 1; i >= 0 && i >= c - f; i -= 2) {
            if (pos.hash_history[i] == h && ++count == 2) return 1;
        }
    }
    return 0;
}
