#include "search/kept_wins.h"

#include "board/makemove.h"

KeptWins kept_wins = {};

namespace {

// Below n, won for the prover and standing on the board with the opponent
// to move: the prover's winning move after each reply, `level` reply pairs
// from now, kept when level lies in [from, to]. Every reply is won for the
// prover too, so the child the search would follow there carries the win;
// replies that end the game need no move.
void keep_replies(Position& pos, const PNNode* n, int32_t level, int32_t from, int32_t to) {
    if (!n->expanded) return;
    for (int32_t i = 0; i < static_cast<int32_t>(n->child_count) && kept_wins.count < KEPT_WIN_SIZE; ++i) {
        const PNNode* reply = pn_child(n, i);
        if (!reply->expanded) continue;
        make_move(pos, &reply->move, 0);
        const PNNode* win = most_proving_child(pos, reply);
        if (level >= from)
            kept_wins.moves[kept_wins.count++] = {pos.hash, pos.move_number + 2 * level, win->move,
                                                  1 + line_below(win, !root_side_to_move(pos), nullptr)};
        if (level < to) {
            make_move(pos, &win->move, 0);
            keep_replies(pos, win, level + 1, from, to);
            unmake_move(pos, &win->move, 0);
        }
        unmake_move(pos, &reply->move, 0);
    }
}

}  // namespace

void keep_proof(Position& pos, const PNNode* n) {
    if (!kept_wins.keeping) return;
    kept_wins.count = 0;
    kept_wins.variant = variant;
    keep_replies(pos, n, 1, 1, 1);
    keep_replies(pos, n, 1, 2, PN_MAX_DEPTH);
}

KeptWinMove kept_win_move(const Position& pos) {
    if (variant == kept_wins.variant)
        for (int32_t i = 0; i < kept_wins.count; ++i)
            if (kept_wins.moves[i].hash == pos.hash && kept_wins.moves[i].move_number == pos.move_number)
                return kept_wins.moves[i];
    return {0, 0, zero_move, 0};
}
