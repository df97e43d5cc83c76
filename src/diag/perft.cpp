#include "diag/perft.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"

int64_t perft_count = 0;

void perft(Position& pos, int32_t depth) {
    // The undo stack has one entry per ply: deeper trees are not counted.
    if (depth <= 0 || pos.ply >= MAX_PLY) return;
    const int32_t saved_ep = pos.ep_square;
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    for (int32_t i = 0; i < n; ++i) {
        make_move(pos, list, i);
        if (last_move_legal(pos, list, i)) {
            ++perft_count;
            perft(pos, depth - 1);
        }
        unmake_move(pos, list, i);
    }
    pos.ep_square = saved_ep;
}
