#include "board/movegen.h"

#include <bit>

#include "board/position.h"
#include "board/rules.h"

namespace {

constexpr int32_t knight_jumps[8] = {10, -10, 14, -14, 23, -23, 25, -25};
constexpr int32_t bishop_dirs[4] = {13, -13, 11, -11};
constexpr int32_t rook_dirs[4] = {12, -12, 1, -1};
constexpr int32_t queen_dirs[8] = {13, -13, 11, -11, 12, -12, 1, -1};

// Everything one generation needs, gathered once per call. The helpers take
// Count: a counting generation writes no move records and leaves list null,
// so that a caller who needs the number alone does not pay for the list.
struct Gen {
    Move* list;
    int32_t n;
    int32_t captures;  // counting: how many of the n moves capture
    int32_t white;     // 1 when White generates
    int32_t suicide;
    int32_t captures_only;
    int32_t capture_found;
    int32_t king_capture;
};

template <bool Count>
inline void add(Gen& g, int32_t from, int32_t to, int32_t captured, int32_t promoted, int32_t castled, int32_t ep) {
    if constexpr (Count)
        g.captures += captured != PC_EMPTY;
    else
        g.list[g.n] = Move{from, to, captured, promoted, castled, ep};
    ++g.n;
}

inline bool is_enemy(const Gen& g, int32_t code) { return g.white ? is_black_piece(code) : is_white_piece(code); }

inline bool is_king(int32_t code) { return code == PC_WK || code == PC_BK; }

// A capture of `victim` on `to`: listed, or in every variant but suicide a
// king capture that only raises the flag.
template <bool Count>
inline void add_capture(Gen& g, int32_t from, int32_t to, int32_t victim) {
    if (is_king(victim) && !g.suicide) {
        g.king_capture = 1;
        return;
    }
    g.capture_found = 1;
    add<Count>(g, from, to, victim, 0, 0, 0);
}

template <bool Count>
inline void step_to(const Position& pos, Gen& g, int32_t from, int32_t to) {
    const int32_t code = pos.board[to];
    if (code == PC_EMPTY) {
        if (!g.captures_only) add<Count>(g, from, to, PC_EMPTY, 0, 0, 0);
    } else if (code != PC_FRAME && is_enemy(g, code)) {
        add_capture<Count>(g, from, to, code);
    }
}

template <bool Count>
inline void slide(const Position& pos, Gen& g, int32_t from, const int32_t* dirs, int count) {
    for (int i = 0; i < count; ++i) {
        const int32_t d = dirs[i];
        int32_t to = from + d;
        while (pos.board[to] == PC_EMPTY) {
            if (!g.captures_only) add<Count>(g, from, to, PC_EMPTY, 0, 0, 0);
            to += d;
        }
        const int32_t code = pos.board[to];
        if (code != PC_FRAME && is_enemy(g, code)) add_capture<Count>(g, from, to, code);
    }
}

// Promotion pieces in list order: queen, rook, bishop, knight, and in
// suicide a king.
template <bool Count>
inline void add_promotions(Gen& g, int32_t from, int32_t to, int32_t victim) {
    const int32_t colour = g.white ? 0 : 1;
    add<Count>(g, from, to, victim, PC_WQ + colour, 0, 0);
    add<Count>(g, from, to, victim, PC_WR + colour, 0, 0);
    add<Count>(g, from, to, victim, PC_WB + colour, 0, 0);
    add<Count>(g, from, to, victim, PC_WN + colour, 0, 0);
    if (g.suicide) add<Count>(g, from, to, victim, PC_WK + colour, 0, 0);
}

template <bool Count>
inline void pawn_capture(const Position& pos, Gen& g, int32_t from, int32_t to, bool promoting) {
    const int32_t code = pos.board[to];
    if (code == PC_FRAME || code == PC_EMPTY || !is_enemy(g, code)) return;
    if (is_king(code) && !g.suicide) {
        g.king_capture = 1;
        return;
    }
    g.capture_found = 1;
    if (promoting)
        add_promotions<Count>(g, from, to, code);
    else
        add<Count>(g, from, to, code, 0, 0, 0);
}

template <bool Count>
void pawn_moves(const Position& pos, Gen& g, int32_t s) {
    const int32_t fwd = g.white ? 12 : -12;
    const int32_t last_rank_from = g.white ? 7 : 2;
    const int32_t double_rank = g.white ? 2 : 7;
    const bool promoting = rank_of[s] == last_rank_from;
    const int32_t ahead = s + fwd;
    if (pos.board[ahead] == PC_EMPTY) {
        if (promoting && !g.suicide) {
            add_promotions<Count>(g, s, ahead, PC_EMPTY);
        } else if (!g.captures_only) {
            if (promoting)
                add_promotions<Count>(g, s, ahead, PC_EMPTY);
            else
                add<Count>(g, s, ahead, PC_EMPTY, 0, 0, 0);
            if (rank_of[s] == double_rank && pos.board[ahead + fwd] == PC_EMPTY)
                add<Count>(g, s, ahead + fwd, PC_EMPTY, 0, 0, 0);
        }
    }
    pawn_capture<Count>(pos, g, s, ahead + 1, promoting);
    pawn_capture<Count>(pos, g, s, ahead - 1, promoting);
    const int32_t enemy_pawn = g.white ? PC_BP : PC_WP;
    if (pos.ep_square != 0 && (pos.ep_square == ahead + 1 || pos.ep_square == ahead - 1)) {
        g.capture_found = 1;
        add<Count>(g, s, pos.ep_square, enemy_pawn, 0, 0, 1);
    }
}

template <bool Count>
void king_moves(const Position& pos, Gen& g, int32_t s) {
    for (int32_t d : queen_dirs) step_to<Count>(pos, g, s, s + d);
    const int32_t home = g.white ? SQ_E1 : SQ_E8;
    if (s != home || pos.moved[home] != 0 || g.captures_only) return;
    const int32_t rook = g.white ? PC_WR : PC_BR;
    const int32_t* b = pos.board;
    if (pos.moved[s + 3] == 0 && b[s + 3] == rook && b[s + 1] == PC_EMPTY && b[s + 2] == PC_EMPTY)
        add<Count>(g, s, s + 2, PC_EMPTY, 0, g.white ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT, 0);
    if (pos.moved[s - 4] == 0 && b[s - 4] == rook && b[s - 1] == PC_EMPTY && b[s - 2] == PC_EMPTY &&
        b[s - 3] == PC_EMPTY)
        add<Count>(g, s, s - 2, PC_EMPTY, 0, g.white ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG, 0);
}

template <bool Count>
void piece_moves(const Position& pos, Gen& g, int32_t s) {
    switch (pos.board[s]) {
        case PC_WP:
        case PC_BP: pawn_moves<Count>(pos, g, s); break;
        case PC_WN:
        case PC_BN:
            for (int32_t d : knight_jumps) step_to<Count>(pos, g, s, s + d);
            break;
        case PC_WB:
        case PC_BB: slide<Count>(pos, g, s, bishop_dirs, 4); break;
        case PC_WR:
        case PC_BR: slide<Count>(pos, g, s, rook_dirs, 4); break;
        case PC_WQ:
        case PC_BQ: slide<Count>(pos, g, s, queen_dirs, 8); break;
        case PC_WK:
        case PC_BK: king_moves<Count>(pos, g, s); break;
        default: break;
    }
}

template <bool Count>
void drops(const Position& pos, Gen& g) {
    const int32_t side = g.white ? 0 : 1;
    const int32_t* hand = pos.hand[side];
    const int32_t pawn = PC_WP + side, knight = PC_WN + side, bishop = PC_WB + side, rook = PC_WR + side,
                  queen = PC_WQ + side;
    if (!hand[pawn] && !hand[knight] && !hand[bishop] && !hand[rook] && !hand[queen]) return;
    // With all 61 slots in use a dropped piece would have no slot.
    if (pos.piece_count >= MAX_PIECES) return;
    for (int32_t s = SQ_A1; s <= SQ_H8; ++s) {
        if (pos.board[s] != PC_EMPTY) continue;
        const int32_t r = rank_of[s];
        if (hand[pawn] && r != 1 && r != 8) add<Count>(g, 0, s, PC_EMPTY, pawn, 0, 0);
        if (hand[knight]) add<Count>(g, 0, s, PC_EMPTY, knight, 0, 0);
        if (hand[bishop]) add<Count>(g, 0, s, PC_EMPTY, bishop, 0, 0);
        if (hand[rook]) add<Count>(g, 0, s, PC_EMPTY, rook, 0, 0);
        if (hand[queen]) add<Count>(g, 0, s, PC_EMPTY, queen, 0, 0);
    }
}

// One pass over the side's pieces, in slot order as every list is; the
// side's slot mask spares a look at each of the other side's pieces. In
// suicide the pieces after the first capture list their captures alone: the
// quiet moves listed before it are dropped afterwards.
template <bool Count>
void piece_pass(const Position& pos, Gen& g) {
    for (uint64_t left = pos.side_slots[g.white ? 0 : 1]; left; left &= left - 1) {
        if (g.suicide) {
            if (g.capture_found) g.captures_only = 1;
        } else if (g.king_capture) {
            return;
        }
        piece_moves<Count>(pos, g, pos.piece_list[std::countr_zero(left)]);
    }
}

// Keeps the captures of the list, in their order: the list a pass of
// captures alone would have made, without passing over the pieces again.
void keep_captures(Gen& g) {
    int32_t kept = 0;
    for (int32_t i = 0; i < g.n; ++i)
        if (g.list[i].captured != PC_EMPTY) g.list[kept++] = g.list[i];
    g.n = kept;
}

Gen start_gen(const Position& pos, Move* list, GenMode mode) {
    // Without a royal king every move is legal, so the generator itself can
    // keep the compulsory captures.
    const int32_t suicide = rules().captures_compulsory && !rules().king_royal ? 1 : 0;
    return Gen{list, 0, 0, pos.white_to_move, suicide, suicide ? 0 : mode, 0, 0};
}

template <bool Count>
void generate(const Position& pos, Gen& g) {
    piece_pass<Count>(pos, g);
    if (rules().drops && !g.captures_only && !g.king_capture) drops<Count>(pos, g);
}

}  // namespace

GenResult generate_moves(const Position& pos, Move* list, GenMode mode) {
    Gen g = start_gen(pos, list, mode);
    generate<false>(pos, g);
    if (g.suicide && g.capture_found) keep_captures(g);
    return GenResult{g.n, g.capture_found, g.king_capture};
}

int32_t count_moves(const Position& pos) {
    Gen g = start_gen(pos, nullptr, GEN_ALL);
    generate<true>(pos, g);
    // In suicide the quiet moves counted before the first capture would be dropped.
    return g.suicide && g.capture_found ? g.captures : g.n;
}
