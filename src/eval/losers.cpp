#include "eval/losers.h"

#include "board/movegen.h"
#include "eval/evaluate.h"

namespace {

// Weights found in matches: freedom to move decides losers games, and the
// pieces kept are moves for later.
constexpr int32_t LOSERS_MOVE_WEIGHT = 10;
constexpr int32_t LOSERS_PIECE_WEIGHT = 40;

struct PieceCounts {
    int32_t white, black;
};

PieceCounts pieces_beside_kings(const Position& pos) {
    PieceCounts c = {0, 0};
    for (int32_t slot = 1; slot < PIECE_SLOTS; ++slot) {
        const int32_t s = pos.piece_list[slot];
        if (s == 0) continue;
        const int32_t code = pos.board[s];
        if (code == PC_WK || code == PC_BK || code == PC_EMPTY || code == PC_FRAME) continue;
        if (code & 1)
            ++c.white;
        else
            ++c.black;
    }
    return c;
}

// The moves the rule leaves the side to move: a capture must be played, so
// a side with captures has only those, and they are a burden, not a choice.
// One list serves both counts: it holds every capture.
int32_t allowed_move_count(Position& pos) {
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_moves(pos, list, GEN_ALL).count;
    int32_t captures = 0;
    for (int32_t i = 0; i < n; ++i) captures += list[i].captured != PC_EMPTY;
    return captures ? -captures : n;
}

}  // namespace

int32_t evaluate_losers(Position& pos) {
    int32_t score;
    if (ecache_probe(pos, &score)) return score_for_side_to_move(pos, score);
    // Both sides counted on the same board, without the en-passant square,
    // so that the score belongs to the placement the cache keys on.
    const int32_t side = pos.white_to_move, ep = pos.ep_square;
    pos.ep_square = 0;
    pos.white_to_move = 1;
    const int32_t white_moves = allowed_move_count(pos);
    pos.white_to_move = 0;
    const int32_t black_moves = allowed_move_count(pos);
    pos.white_to_move = side;
    pos.ep_square = ep;
    const PieceCounts c = pieces_beside_kings(pos);
    score = LOSERS_MOVE_WEIGHT * (white_moves - black_moves) + LOSERS_PIECE_WEIGHT * (c.white - c.black);
    ecache_store(pos, score);
    return score_for_side_to_move(pos, score);
}

int32_t losers_bare_king(const Position& pos) {
    const PieceHolders h = piece_holders(pos, false);
    const bool mine = pos.white_to_move ? h.white : h.black, theirs = pos.white_to_move ? h.black : h.white;
    if (!mine) return 1;
    if (!theirs) return -1;
    return 0;
}
