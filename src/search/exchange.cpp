#include "search/exchange.h"

#include <cstring>

namespace {

// By piece code; the king's value makes a capture into a defended square
// the last of any sequence.
// clang-format off
//                                      F    WP   BP   WN   BN   WK     BK     WR   BR   WQ   BQ   WB   BB   E
constexpr int32_t exchange_piece[14] = {0, 100, 100, 320, 320, 20000, 20000, 500, 500, 950, 950, 330, 330, 0};
// clang-format on

inline bool is_white_piece(int32_t code) { return code >= PC_WP && code <= PC_BB && (code & 1); }

struct Attacker {
    int32_t square;
    int32_t value;
};

// The cheapest piece of the side (1 White, 0 Black) attacking the square on
// this board; square 0 when none.
Attacker cheapest_attacker(const int32_t* b, int32_t square, int32_t white) {
    Attacker best{0, 1 << 30};
    const auto consider = [&](int32_t from) {
        const int32_t code = b[from];
        if (code == PC_EMPTY || code == PC_FRAME || is_white_piece(code) != (white != 0)) return;
        if (exchange_piece[code] < best.value) best = {from, exchange_piece[code]};
    };
    const int32_t c = white ? 0 : 1;
    // White pawns stand below the square they attack.
    const int32_t pawn_from[2] = {white ? -11 : 11, white ? -13 : 13};
    for (int32_t d : pawn_from)
        if (b[square + d] == PC_WP + c) consider(square + d);
    constexpr int32_t knight_jumps[8] = {10, -10, 14, -14, 23, -23, 25, -25};
    for (int32_t d : knight_jumps)
        if (b[square + d] == PC_WN + c) consider(square + d);
    constexpr int32_t diagonal[4] = {11, -11, 13, -13};
    for (int32_t d : diagonal) {
        int32_t t = square + d;
        if (b[t] == PC_WK + c) consider(t);
        while (b[t] == PC_EMPTY) t += d;
        if (b[t] == PC_WB + c || b[t] == PC_WQ + c) consider(t);
    }
    constexpr int32_t orthogonal[4] = {12, -12, 1, -1};
    for (int32_t d : orthogonal) {
        int32_t t = square + d;
        if (b[t] == PC_WK + c) consider(t);
        while (b[t] == PC_EMPTY) t += d;
        if (b[t] == PC_WR + c || b[t] == PC_WQ + c) consider(t);
    }
    return best;
}

}  // namespace

int32_t exchange_value(const Position& p, const Move& m) {
    int32_t b[BOARD_SQUARES];
    std::memcpy(b, p.board, sizeof b);
    const int32_t to = m.target;
    const int32_t mover_white = p.white_to_move ? 1 : 0;
    int32_t gain[40];
    int32_t on_square;
    if (m.from == 0) {
        gain[0] = 0;
        on_square = exchange_piece[m.promoted];
        b[to] = m.promoted;
    } else {
        gain[0] = m.captured == PC_EMPTY ? 0 : exchange_piece[m.captured];
        if (m.ep) b[to + (mover_white ? -12 : 12)] = PC_EMPTY;
        const int32_t piece = m.promoted ? m.promoted : b[m.from];
        if (m.promoted) gain[0] += exchange_piece[m.promoted] - exchange_piece[PC_WP];
        on_square = exchange_piece[piece];
        b[to] = piece;
        b[m.from] = PC_EMPTY;
    }
    int32_t n = 0;
    for (int32_t side = mover_white ^ 1; n < 39; side ^= 1) {
        const Attacker a = cheapest_attacker(b, to, side);
        if (a.square == 0) break;
        ++n;
        gain[n] = on_square - gain[n - 1];
        on_square = a.value;
        b[to] = b[a.square];
        b[a.square] = PC_EMPTY;
    }
    while (n > 0) {
        --n;
        const int32_t stop = -gain[n];
        gain[n] = -(stop > gain[n + 1] ? stop : gain[n + 1]);
    }
    return gain[0];
}
