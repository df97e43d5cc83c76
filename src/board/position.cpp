#include "board/position.h"

#include <bit>
#include <cstring>

#include "board/movegen.h"
#include "board/setup.h"
#include "board/values.h"

Variant variant = VARIANT_BUGHOUSE;
int32_t engine_side = 0;
uint32_t zobrist[ZOBRIST_ROWS][BOARD_SQUARES];

namespace {
uint32_t random_state = 0;
}

void random_seed(uint32_t value) { random_state = value; }

int32_t random_next() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int32_t>((random_state >> 16) & 0x7FFF);
}

void init_zobrist() {
    // The draw order is fixed: keys stored in books and learning files must
    // be found again by later runs.
    random_seed(1234);
    for (int c = 0; c < ZOBRIST_ROWS; ++c) {
        for (int s = 0; s < BOARD_SQUARES; ++s) {
            const uint32_t a = static_cast<uint32_t>(random_next());
            const uint32_t b = static_cast<uint32_t>(random_next());
            zobrist[c][s] = (a << 16) + b;
        }
    }
}

uint32_t compute_hash(const Position& pos) {
    uint32_t h = HASH_SEED;
    for (int s = 0; s < BOARD_SQUARES; ++s) h ^= zobrist[pos.board[s]][s];
    return h;
}

void new_game(Position& pos) {
    static const int32_t back_rank[8] = {PC_WR, PC_WN, PC_WB, PC_WQ, PC_WK, PC_WB, PC_WN, PC_WR};
    for (int s = 0; s < BOARD_SQUARES; ++s) pos.board[s] = PC_FRAME;
    for (int file = 1; file <= 8; ++file) {
        pos.board[square_at(file, 1)] = back_rank[file - 1];
        pos.board[square_at(file, 2)] = PC_WP;
        for (int rank = 3; rank <= 6; ++rank) pos.board[square_at(file, rank)] = PC_EMPTY;
        pos.board[square_at(file, 7)] = PC_BP;
        pos.board[square_at(file, 8)] = back_rank[file - 1] + 1;
    }
    std::memset(pos.moved, 0, sizeof pos.moved);
    std::memset(pos.slot_promoted, 0, sizeof pos.slot_promoted);
    std::memset(pos.hand, 0, sizeof pos.hand);
    pos.hand_material[0] = pos.hand_material[1] = 0;
    extra_pawn_side = -1;
    pos.material_sum = 0;
    pos.white_to_move = 1;
    pos.ep_square = 0;
    pos.white_king = SQ_E1;
    pos.black_king = SQ_E8;
    pos.white_castled = pos.black_castled = 0;
    pos.fifty = 0;
    rebuild_piece_list(pos);
}

namespace {

// Whether one of the slots holds a piece other than a king.
bool holds_non_king(const Position& pos, uint64_t slots) {
    for (; slots; slots &= slots - 1) {
        const int32_t c = pos.board[pos.piece_list[std::countr_zero(slots)]];
        if (c != PC_WK && c != PC_BK) return true;
    }
    return false;
}

}  // namespace

PieceHolders piece_holders(const Position& pos, bool count_kings) {
    if (count_kings) return {pos.side_slots[0] != 0, pos.side_slots[1] != 0};
    return {holds_non_king(pos, pos.side_slots[0]), holds_non_king(pos, pos.side_slots[1])};
}

void rebuild_piece_list(Position& pos) {
    bool was_promoted[BOARD_SQUARES] = {};
    for (int k = 1; k < PIECE_SLOTS; ++k) {
        const int32_t s = pos.piece_list[k];
        if (s > 0 && s < BOARD_SQUARES && pos.slot_promoted[k] && is_piece(pos.board[s])) was_promoted[s] = true;
    }
    std::memset(pos.piece_list, 0, sizeof pos.piece_list);
    std::memset(pos.slot_promoted, 0, sizeof pos.slot_promoted);
    pos.piece_count = 0;
    pos.side_slots[0] = pos.side_slots[1] = 0;
    pos.material_sum = 0;
    for (int s = SQ_A1; s <= SQ_H8; ++s) {
        pos.square_slot[s] = 0;
        if (!is_piece(pos.board[s])) continue;
        // A board has slots for 61 pieces; a set-up that places more loses
        // the surplus rather than overrunning the list.
        if (pos.piece_count == MAX_PIECES) {
            pos.board[s] = PC_EMPTY;
            continue;
        }
        const int32_t k = ++pos.piece_count;
        pos.piece_list[k] = s;
        pos.square_slot[s] = k;
        pos.side_slots[is_white_piece(pos.board[s]) ? 0 : 1] |= slot_bit(k);
        pos.material_sum += piece_value[pos.board[s]];
        pos.slot_promoted[k] = was_promoted[s] ? 1 : 0;
    }
}
