#include "eval/crazyhouse.h"

#include "board/attacks.h"
#include "eval/evaluate.h"
#include "eval/params.h"

namespace {

// Material on the board counts less than in normal chess: a captured piece
// comes straight back as a drop.
constexpr int32_t ZH_PAWN = 100, ZH_KNIGHT = 210, ZH_BISHOP = 230, ZH_ROOK = 250, ZH_QUEEN = 450;

constexpr SquareTable zh_pst_pawn_white = placement_table({{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {35, 40, 50, 55, 55, 50, 40, 35},
    {4, 18, 25, 25, 25, 25, 18, 4},
    {3, 6, 9, 45, 45, 9, 6, 3},
    {2, 4, 6, 8, 45, 45, 4, 2},
    {1, 10, 12, 4, 4, 12, 10, 1},
    {0, 50, 70, -20, -20, 70, 50, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
}});

constexpr SquareTable zh_pst_knight_white = placement_table({{
    {-20, -10, -10, -10, -10, -10, -10, -20},
    {20, 40, 45, 45, 45, 45, 45, 20},
    {-10, 20, 45, 65, 45, 65, 20, -10},
    {-10, 10, 45, 30, 30, 35, 35, -10},
    {-10, 0, 25, 30, 30, 25, 0, -10},
    {-10, 0, 25, 25, 25, 25, 0, -10},
    {-10, 0, 0, 3, 3, 0, 0, -10},
    {-20, -35, -10, -10, -10, -10, -35, -20},
}});

constexpr SquareTable zh_pst_bishop = placement_table({{
    {-5, -5, -10, -5, -5, -10, -5, -5},
    {-5, 10, 5, 10, 10, 5, 10, -5},
    {-5, 5, 6, 15, 15, 6, 5, -5},
    {-5, 3, 15, 10, 10, 15, 3, -5},
    {-5, 3, 15, 10, 10, 15, 3, -5},
    {-5, 5, 6, 15, 15, 6, 5, -5},
    {-5, 10, 5, 10, 10, 5, 10, -5},
    {-5, -5, -10, -5, -5, -10, -5, -5},
}});

constexpr SquareTable zh_pst_rook_white = placement_table({{
    {10, 15, 20, 25, 25, 20, 15, 10},
    {0, 10, 15, 20, 20, 15, 10, 0},
    {-20, -20, -20, -20, -20, -20, -20, -20},
    {-20, -20, -20, -30, -30, -20, -20, -20},
    {-20, -20, -20, -20, -20, -20, -20, -20},
    {-15, -15, -15, -10, -10, -15, -15, -15},
    {0, 0, 0, 7, 10, 5, 0, 0},
    {0, 0, 0, 2, 0, 0, 0, 0},
}});

constexpr SquareTable zh_pst_queen_white = placement_table({{
    {5, 5, 5, 10, 10, 5, 5, 5},
    {0, 0, 3, 3, 3, 3, 3, 0},
    {-30, -30, -30, -30, -30, -30, -30, -30},
    {-60, -40, -40, -60, -60, -40, -40, -60},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-15, -15, -15, -10, -10, -15, -15, -15},
    {0, 0, 0, 7, 10, 5, 0, 0},
    {0, 0, 0, 5, 0, 0, 0, 0},
}});

constexpr SquareTable zh_pst_king_white = placement_table({{
    {-500, -500, -500, -500, -500, -500, -500, -500},
    {-500, -500, -500, -500, -500, -500, -500, -500},
    {-500, -500, -500, -500, -500, -500, -500, -500},
    {-450, -450, -450, -450, -450, -450, -450, -450},
    {-400, -400, -400, -350, -350, -400, -400, -400},
    {-350, -300, -300, -250, -250, -300, -300, -350},
    {-250, -200, -100, -50, -50, -100, -200, -250},
    {-50, 7, 4, 0, 10, 4, 7, -50},
}});

constexpr SquareTable zh_pst_pawn_black = mirrored_table(zh_pst_pawn_white);
constexpr SquareTable zh_pst_rook_black = mirrored_table(zh_pst_rook_white);
constexpr SquareTable zh_pst_queen_black = mirrored_table(zh_pst_queen_white);
constexpr SquareTable zh_pst_king_black = mirrored_table(zh_pst_king_white);

// Black's knight table is not a true mirror: g2 and h2 keep their own values.
constexpr SquareTable make_knight_black() {
    SquareTable t = mirrored_table(zh_pst_knight_white);
    t[square_at(7, 2)] = 20;
    t[square_at(8, 2)] = -10;
    return t;
}
constexpr SquareTable zh_pst_knight_black = make_knight_black();

// What a piece code contributes; kings (and non-pieces) have no placement
// entry here and are scored apart.
struct PieceTerms {
    int32_t material;
    const SquareTable* placement;
    const TropismMap* tropism;
};

constexpr PieceTerms piece_terms[PC_EMPTY + 1] = {
    // clang-format off
    {0, nullptr, nullptr},                                     // frame
    {ZH_PAWN, &zh_pst_pawn_white, &eval_params.tropism_pawn_map},          // white pawn
    {ZH_PAWN, &zh_pst_pawn_black, &eval_params.tropism_pawn_map},          // black pawn
    {ZH_KNIGHT, &zh_pst_knight_white, &eval_params.tropism_knight_map},    // white knight
    {ZH_KNIGHT, &zh_pst_knight_black, &eval_params.tropism_knight_map},    // black knight
    {0, nullptr, nullptr},                                     // white king
    {0, nullptr, nullptr},                                     // black king
    {ZH_ROOK, &zh_pst_rook_white, &eval_params.tropism_rook_map},          // white rook
    {ZH_ROOK, &zh_pst_rook_black, &eval_params.tropism_rook_map},          // black rook
    {ZH_QUEEN, &zh_pst_queen_white, &eval_params.tropism_queen_map},       // white queen
    {ZH_QUEEN, &zh_pst_queen_black, &eval_params.tropism_queen_map},       // black queen
    {ZH_BISHOP, &zh_pst_bishop, &eval_params.tropism_bishop_map},          // white bishop
    {ZH_BISHOP, &zh_pst_bishop, &eval_params.tropism_bishop_map},          // black bishop
    {0, nullptr, nullptr},                                     // empty
    // clang-format on
};

constexpr int32_t king_neighbours[8] = {-13, -12, -11, -1, 1, 11, 12, 13};

// A d- or e-pawn that never left home, with the square ahead taken, cannot
// open the centre. Scores from White's view.
struct BlockedPawn {
    int32_t home, ahead, score;
};
constexpr BlockedPawn blocked_pawns[4] = {
    {square_at(4, 2), square_at(4, 3), -15},
    {square_at(5, 2), square_at(5, 3), -15},
    {square_at(4, 7), square_at(4, 6), 15},
    {square_at(5, 7), square_at(5, 6), 15},
};

// With little in hand a side cannot back up its pieces by drops, so their
// placement and nearness to the enemy king count for less.
int32_t hand_shift(int32_t held) {
    if (!eval_params.zh_hand_scaling) return 0;
    if (held <= 200) return 2;
    if (held < 700) return 1;
    return 0;
}

// Partner commands can make holdings worth far more than 1400.
int32_t king_danger_row(int32_t held) {
    const int32_t row = held / 100;
    if (row < 0) return 0;
    return row >= KING_DANGER_ROWS ? KING_DANGER_ROWS - 1 : row;
}

// Attacked squares next to king square k; frame squares are not examined.
int32_t attacked_neighbours(const Position& pos, int32_t k, int32_t by_white) {
    int32_t n = 0;
    for (int32_t d : king_neighbours) {
        const int32_t s = k + d;
        if (pos.board[s] != PC_FRAME) n += is_attacked(pos, s, by_white);
    }
    return n;
}

int32_t piece_score(const Position& pos, int32_t sw, int32_t sb) {
    const int32_t wk = pos.white_king, bk = pos.black_king;
    int32_t score = 0;
    // The list may have holes left by captures: walk until every piece is met.
    int32_t seen = 0;
    for (int slot = 1; slot < PIECE_SLOTS && seen < pos.piece_count; ++slot) {
        const int32_t s = pos.piece_list[slot];
        if (s == 0) continue;
        ++seen;
        const int32_t code = pos.board[s];
        const PieceTerms& t = piece_terms[code];
        if (!t.placement) continue;
        if (code & 1)
            score += t.material + ((*t.placement)[s] >> sw) + ((*t.tropism)[s * BOARD_SQUARES + bk] >> sw);
        else
            score -= t.material + ((*t.placement)[s] >> sb) + ((*t.tropism)[s * BOARD_SQUARES + wk] >> sb);
    }
    // Each king's placement is weighed by what the opponent could drop on it.
    score += zh_pst_king_white[wk] >> sb;
    score -= zh_pst_king_black[bk] >> sw;
    return score;
}

int32_t structure_score(const Position& pos) {
    int32_t score = 0;
    if (!pos.white_castled && pos.moved[SQ_E1]) score -= 30;
    if (!pos.black_castled && pos.moved[SQ_E8]) score += 30;
    for (const BlockedPawn& b : blocked_pawns)
        if (!pos.moved[b.home] && pos.board[b.ahead] != PC_EMPTY) score += b.score;
    return score;
}

int32_t king_safety_score(const Position& pos, int32_t white_held, int32_t black_held) {
    const int32_t n_white = attacked_neighbours(pos, pos.white_king, 0);
    const int32_t n_black = attacked_neighbours(pos, pos.black_king, 1);
    return eval_params.king_danger[king_danger_row(white_held)][n_black] -
           eval_params.king_danger[king_danger_row(black_held)][n_white];
}

}  // namespace

int32_t evaluate_crazyhouse(const Position& pos) {
    // Holdings are not in the cache key, so the hand material is never stored.
    const int32_t hand = pos.hand_material[0] + pos.hand_material[1];
    int32_t board_score;
    if (ecache_probe(pos, &board_score)) return score_for_side_to_move(pos, board_score + hand);

    const int32_t white_held = pos.hand_material[0], black_held = -pos.hand_material[1];
    const int32_t sw = hand_shift(white_held), sb = hand_shift(black_held);
    board_score = piece_score(pos, sw, sb) + structure_score(pos) + king_safety_score(pos, white_held, black_held);
    ecache_store(pos, board_score);
    return score_for_side_to_move(pos, board_score + hand);
}
