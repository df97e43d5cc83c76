// Field-by-field comparison of two positions, naming the first field that
// differs. The scratch slot 0 of the piece list and the undo stack above the
// current ply carry no meaning and are left out.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "board/position.h"
#include "support/board_setup.h"

#define POSITION_FIELD(f) \
    if (std::memcmp(&a.f, &b.f, sizeof a.f) != 0) return testing::AssertionFailure() << #f " differs"

inline testing::AssertionResult same_position(const Position& a, const Position& b) {
    POSITION_FIELD(board);
    POSITION_FIELD(moved);
    if (std::memcmp(a.piece_list + 1, b.piece_list + 1, sizeof a.piece_list - sizeof a.piece_list[0]) != 0)
        return testing::AssertionFailure() << "piece_list differs";
    POSITION_FIELD(square_slot);
    POSITION_FIELD(piece_count);
    POSITION_FIELD(side_slots);
    POSITION_FIELD(slot_promoted);
    POSITION_FIELD(white_to_move);
    POSITION_FIELD(ep_square);
    POSITION_FIELD(fifty);
    POSITION_FIELD(ply);
    POSITION_FIELD(move_number);
    POSITION_FIELD(white_king);
    POSITION_FIELD(black_king);
    POSITION_FIELD(white_castled);
    POSITION_FIELD(black_castled);
    POSITION_FIELD(hand);
    POSITION_FIELD(hand_material);
    POSITION_FIELD(material_sum);
    POSITION_FIELD(hash);
    POSITION_FIELD(hold_hash);
    POSITION_FIELD(hash_history);
    return testing::AssertionSuccess();
}

#undef POSITION_FIELD

// Every frame square still holds PC_FRAME.
inline testing::AssertionResult frame_intact() {
    for (int s = 0; s < BOARD_SQUARES; ++s)
        if (file_of[s] == 0 && pos.board[s] != PC_FRAME)
            return testing::AssertionFailure() << "frame square " << s << " holds " << pos.board[s];
    return testing::AssertionSuccess();
}

// Each side's slot mask is what the piece list and the board give afresh.
inline testing::AssertionResult side_slots_consistent() {
    uint64_t expected[2] = {0, 0};
    for (int k = 1; k < PIECE_SLOTS; ++k) {
        const int32_t s = pos.piece_list[k];
        if (s > 0 && s < BOARD_SQUARES && is_piece(pos.board[s]))
            expected[is_white_piece(pos.board[s]) ? 0 : 1] |= uint64_t{1} << k;
    }
    for (int side = 0; side < 2; ++side)
        if (pos.side_slots[side] != expected[side])
            return testing::AssertionFailure() << (side ? "Black" : "White") << " slots " << std::hex
                                               << pos.side_slots[side] << ", expected " << expected[side];
    return testing::AssertionSuccess();
}

// Each piece on the board owns one slot and each used slot names an occupied
// square; piece_count counts them, and the slot masks agree.
inline testing::AssertionResult piece_list_consistent() {
    int32_t on_board = 0;
    for (int s = 0; s < BOARD_SQUARES; ++s) {
        const int32_t k = pos.square_slot[s];
        if (!is_piece(pos.board[s])) {
            if (file_of[s] && k != 0) return testing::AssertionFailure() << "empty square " << s << " has slot " << k;
            continue;
        }
        ++on_board;
        if (k < 1 || k > MAX_PIECES || pos.piece_list[k] != s)
            return testing::AssertionFailure() << "square " << s << " has slot " << k;
    }
    int32_t used = 0;
    for (int k = 1; k < PIECE_SLOTS; ++k) {
        const int32_t s = pos.piece_list[k];
        if (s == 0) continue;
        ++used;
        if (s < 0 || s >= BOARD_SQUARES || !is_piece(pos.board[s]) || pos.square_slot[s] != k)
            return testing::AssertionFailure() << "slot " << k << " names square " << s;
    }
    if (used != on_board || pos.piece_count != on_board)
        return testing::AssertionFailure()
               << "piece_count " << pos.piece_count << ", slots " << used << ", pieces " << on_board;
    return side_slots_consistent();
}
