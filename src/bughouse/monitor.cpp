#include "bughouse/monitor.h"

#include <cstdio>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/values.h"
#include "bughouse/partner.h"

DropMates drop_mates = {};

namespace {

constexpr int KINDS = 5;

struct Kind {
    int32_t white_code;  // the Black code is one more
    char letter;
    int32_t* flag;
};

const Kind kinds[KINDS] = {
    {PC_WP, 'p', &drop_mates.p}, {PC_WN, 'n', &drop_mates.n}, {PC_WB, 'b', &drop_mates.b},
    {PC_WR, 'r', &drop_mates.r}, {PC_WQ, 'q', &drop_mates.q},
};

// A move that leaves the engine without a legal reply mates it or stalemates
// it; for a piece the partner must hold back both are as bad.
int32_t has_mating_move(Position& pos) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    for (int32_t i = 0; i < n; ++i) {
        make_move(pos, list, i);
        const int32_t mates = last_move_legal(pos, list, i) && !has_legal_move(pos);
        unmake_move(pos, list, i);
        if (mates) return 1;
    }
    return 0;
}

// Lends or takes back one piece with the bookkeeping of a capture entering
// the hand, so that drops and their undoing stay exact.
void lend_piece(Position& pos, int32_t side, int32_t code, int32_t direction) {
    pos.hand[side][code] += direction;
    pos.hold_hash ^= zobrist[code][1];
    pos.hand_material[side] += direction * hand_value[code];
    pos.material_sum += direction * piece_value[code];
}

int32_t one_more_mates(Position& pos, int32_t side, int32_t code) {
    if (real_hand_count(pos, side, code) != 0) return 0;
    // The pawn a holding line lends the opponent already stands for the
    // one more that is tested.
    if (pos.hand[side][code] != 0) return has_mating_move(pos);
    lend_piece(pos, side, code, 1);
    const int32_t mates = has_mating_move(pos);
    lend_piece(pos, side, code, -1);
    return mates;
}

}  // namespace

void drop_mate_monitor(Position& pos, int32_t reset) {
    if (reset) {
        for (const Kind& k : kinds) *k.flag = 0;
        return;
    }
    const int32_t side = pos.white_to_move ? 0 : 1;
    int32_t result[KINDS];
    for (int i = 0; i < KINDS; ++i) result[i] = one_more_mates(pos, side, kinds[i].white_code + side);

    int32_t withdrawn = 0;
    for (int i = 0; i < KINDS; ++i)
        if (result[i] != *kinds[i].flag && result[i] == 0) {
            std::printf("tellics ptell %c doesn't mate me anymore\n", kinds[i].letter);
            withdrawn = 1;
        }
    for (int i = 0; i < KINDS; ++i)
        if (result[i] != *kinds[i].flag && result[i] == 1) std::printf("tellics ptell ---%c\n", kinds[i].letter);
    if (withdrawn && piece_wait) {
        piece_wait = 0;
        std::printf("tellics ptell go\n");
        go_fast = 0;
    }
    for (int i = 0; i < KINDS; ++i) *kinds[i].flag = result[i];
}
