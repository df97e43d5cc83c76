#include "board/makemove.h"

#include "board/position.h"
#include "board/rules.h"
#include "board/values.h"

namespace {

// The piece a capture credits to the capturer's hand: a pawn for a promoted
// victim, otherwise the victim in the capturer's colour; a king adds nothing.
inline int32_t hand_piece(int32_t victim, int32_t promoted_mark, int32_t side) {
    if (promoted_mark) return PC_WP + side;
    if (victim == PC_WK || victim == PC_BK) return PC_FRAME;
    return ((victim - 1) & ~1) + 1 + side;
}

// Outside normal chess a capture credits the capturer; only crazyhouse puts
// the piece into the hand itself.
inline void credit_capture(Position& pos, int32_t h, int32_t side, UndoRecord& u) {
    u.credit_piece = h;
    u.credit_held = rules().captures_to_hand;
    if (u.credit_held) {
        const int32_t count = ++pos.hand[side][h];
        pos.hold_hash ^= zobrist[h][count];
    }
    pos.hand_material[side] += hand_value[h];
    pos.material_sum += piece_value[h];
}

// Undoes exactly what credit_capture recorded.
inline void uncredit_capture(Position& pos, int32_t side, const UndoRecord& u) {
    const int32_t h = u.credit_piece;
    if (h < 0) return;
    if (u.credit_held) {
        pos.hold_hash ^= zobrist[h][pos.hand[side][h]];
        --pos.hand[side][h];
    }
    pos.hand_material[side] -= hand_value[h];
    pos.material_sum -= piece_value[h];
}

inline void move_slot(Position& pos, int32_t from, int32_t to) {
    const int32_t k = pos.square_slot[from];
    pos.piece_list[k] = to;
    pos.square_slot[to] = k;
    pos.square_slot[from] = 0;
}

// The castling rook's journey, used both ways.
inline void shift_rook(Position& pos, int32_t rook, int32_t from, int32_t to, int32_t delta) {
    pos.board[from] = PC_EMPTY;
    pos.board[to] = rook;
    pos.moved[from] += delta;
    pos.moved[to] += delta;
    move_slot(pos, from, to);
    pos.hash ^= zobrist[rook][to] ^ zobrist[rook][from];
}

struct RookJourney {
    int32_t from, to;
};

constexpr RookJourney rook_journeys[5] = {{0, 0}, {SQ_H1, SQ_F1}, {SQ_A1, SQ_D1}, {SQ_H8, SQ_F8}, {SQ_A8, SQ_D8}};

void make_drop(Position& pos, const Move& m, int32_t side, UndoRecord& u) {
    const int32_t c = m.promoted;
    ++pos.piece_count;
    int32_t k = 1;
    while (pos.piece_list[k] != 0) ++k;
    u.captured_promoted = pos.slot_promoted[k];
    pos.slot_promoted[k] = 0;
    pos.piece_list[k] = m.target;
    pos.square_slot[m.target] = k;
    pos.side_slots[side] |= slot_bit(k);
    pos.hold_hash ^= zobrist[c][pos.hand[side][c]];
    --pos.hand[side][c];
    pos.hand_material[side] -= hand_value[c];
    pos.board[m.target] = c;
    pos.hash ^= zobrist[c][m.target];
}

void unmake_drop(Position& pos, const Move& m, int32_t side, const UndoRecord& u) {
    const int32_t c = m.promoted;
    const int32_t k = pos.square_slot[m.target];
    pos.slot_promoted[k] = u.captured_promoted;
    pos.piece_list[k] = 0;
    --pos.piece_count;
    pos.square_slot[m.target] = 0;
    pos.side_slots[side] &= ~slot_bit(k);
    const int32_t count = ++pos.hand[side][c];
    pos.hold_hash ^= zobrist[c][count];
    pos.hand_material[side] += hand_value[c];
    pos.board[m.target] = m.captured;
    pos.hash ^= zobrist[c][m.target];
}

}  // namespace

void make_move(Position& pos, const Move* list, int i) {
    const Move& m = list[i];
    const int32_t from = m.from, to = m.target;
    const int32_t p = pos.board[from];
    const int32_t side = pos.white_to_move ? 0 : 1;
    UndoRecord& u = pos.undo_stack[pos.ply];

    u.credit_piece = -1;
    u.saved_ep_square = pos.ep_square;
    pos.ep_square = 0;
    u.saved_fifty = pos.fifty;
    if (p == PC_WP || p == PC_BP || pos.board[to] != PC_EMPTY)
        pos.fifty = 0;
    else
        ++pos.fifty;

    if (from == 0) {
        make_drop(pos, m, side, u);
        pos.white_to_move ^= 1;
        ++pos.ply;
        return;
    }

    const int32_t kv = pos.square_slot[to];
    u.captured_promoted = pos.slot_promoted[kv];
    pos.piece_list[kv] = 0;
    u.captured_slot = kv;
    const int32_t km = pos.square_slot[from];
    pos.square_slot[to] = km;
    pos.piece_list[km] = to;
    pos.square_slot[from] = 0;

    const int32_t v = pos.board[to];
    if (!m.ep && v != PC_EMPTY) {
        if (rules().credits_captures) credit_capture(pos, hand_piece(v, u.captured_promoted, side), side, u);
        pos.material_sum -= piece_value[v];
        pos.hash ^= zobrist[v][to];
        --pos.piece_count;
        pos.side_slots[side ^ 1] &= ~slot_bit(kv);
    }

    pos.moved[to] += 1;
    pos.moved[from] += 1;
    pos.board[from] = PC_EMPTY;
    if ((p == PC_WP || p == PC_BP) && m.promoted) {
        pos.slot_promoted[km] = 1;
        pos.board[to] = m.promoted;
        pos.hash ^= zobrist[m.promoted][to] ^ zobrist[p][from];
        pos.material_sum += piece_value[m.promoted] - piece_value[p];
    } else if (m.ep) {
        const int32_t t = p == PC_WP ? to - 12 : to + 12;
        const int32_t taken = p == PC_WP ? PC_BP : PC_WP;
        pos.hash ^= zobrist[p][to] ^ zobrist[taken][t] ^ zobrist[p][from];
        pos.board[to] = p;
        pos.board[t] = PC_EMPTY;
        pos.material_sum -= piece_value[taken];
        if (rules().credits_captures) credit_capture(pos, p, side, u);
        --pos.piece_count;
        pos.moved[t] += 1;
        u.captured_slot = pos.square_slot[t];
        pos.piece_list[u.captured_slot] = 0;
        pos.square_slot[t] = 0;
        pos.side_slots[side ^ 1] &= ~slot_bit(u.captured_slot);
    } else {
        if (p == PC_WP && to == from + 24) pos.ep_square = from + 12;
        if (p == PC_BP && to == from - 24) pos.ep_square = from - 12;
        pos.board[to] = p;
        pos.hash ^= zobrist[p][from] ^ zobrist[p][to];
        if (p == PC_WK) {
            pos.white_king = to;
        } else if (p == PC_BK) {
            pos.black_king = to;
        }
        if (m.castled) {
            const RookJourney& r = rook_journeys[m.castled];
            shift_rook(pos, m.castled <= CASTLE_WHITE_LONG ? PC_WR : PC_BR, r.from, r.to, 1);
            if (m.castled <= CASTLE_WHITE_LONG)
                pos.white_castled = m.castled;
            else
                pos.black_castled = m.castled;
        }
    }
    pos.white_to_move ^= 1;
    ++pos.ply;
}

void unmake_move(Position& pos, const Move* list, int i) {
    const Move& m = list[i];
    const int32_t from = m.from, to = m.target;
    --pos.ply;
    const UndoRecord& u = pos.undo_stack[pos.ply];
    pos.ep_square = u.saved_ep_square;
    pos.fifty = u.saved_fifty;
    pos.white_to_move ^= 1;
    const int32_t side = pos.white_to_move ? 0 : 1;

    if (from == 0) {
        unmake_drop(pos, m, side, u);
        return;
    }

    const int32_t km = pos.square_slot[to];
    pos.square_slot[from] = km;
    pos.square_slot[to] = u.captured_slot;
    pos.piece_list[u.captured_slot] = to;
    pos.slot_promoted[u.captured_slot] = u.captured_promoted;
    pos.piece_list[km] = from;

    if (!m.ep && m.captured != PC_EMPTY) {
        uncredit_capture(pos, side, u);
        pos.hash ^= zobrist[m.captured][to];
        pos.material_sum += piece_value[m.captured];
        ++pos.piece_count;
        pos.side_slots[side ^ 1] |= slot_bit(u.captured_slot);
    }

    const int32_t r = pos.board[to];
    pos.moved[to] -= 1;
    pos.moved[from] -= 1;
    if (m.promoted) {
        const int32_t pawn = (r & 1) ? PC_WP : PC_BP;
        pos.board[to] = m.captured;
        pos.board[from] = pawn;
        pos.hash ^= zobrist[r][to] ^ zobrist[pawn][from];
        pos.material_sum += piece_value[pawn] - piece_value[r];
        pos.slot_promoted[km] = 0;
    } else if (m.ep) {
        const int32_t t = r == PC_WP ? to - 12 : to + 12;
        const int32_t taken = r == PC_WP ? PC_BP : PC_WP;
        // The undo above put the scratch slot on the target; the taken pawn's
        // slot belongs on its own square.
        pos.piece_list[u.captured_slot] = t;
        pos.square_slot[t] = u.captured_slot;
        pos.square_slot[to] = 0;
        pos.board[t] = taken;
        pos.board[to] = PC_EMPTY;
        pos.board[from] = r;
        uncredit_capture(pos, side, u);
        pos.material_sum += piece_value[taken];
        ++pos.piece_count;
        pos.side_slots[side ^ 1] |= slot_bit(u.captured_slot);
        pos.moved[t] -= 1;
        pos.hash ^= zobrist[r][to] ^ zobrist[taken][t] ^ zobrist[r][from];
    } else {
        pos.board[to] = m.captured;
        pos.board[from] = r;
        pos.hash ^= zobrist[r][to] ^ zobrist[r][from];
        if (r == PC_WK) {
            pos.white_king = from;
        } else if (r == PC_BK) {
            pos.black_king = from;
        }
        if (m.castled) {
            const RookJourney& j = rook_journeys[m.castled];
            shift_rook(pos, m.castled <= CASTLE_WHITE_LONG ? PC_WR : PC_BR, j.to, j.from, -1);
            if (m.castled <= CASTLE_WHITE_LONG)
                pos.white_castled = 0;
            else
                pos.black_castled = 0;
        }
    }
}

void forget_hand_credits(UndoRecord* records, int32_t count) {
    for (int32_t k = 0; k < count; ++k) records[k].credit_piece = -1;
}

void limit_take_back_to_hand(Position& pos, UndoRecord& u) {
    // The side that made the move is the one not to move now.
    const int32_t side = pos.white_to_move ? 1 : 0;
    if (u.credit_piece > 0 && u.credit_held && pos.hand[side][u.credit_piece] == 0) u.credit_piece = -1;
}
