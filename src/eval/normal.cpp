#include "eval/normal.h"

#include "eval/evaluate.h"
#include "eval/params.h"

namespace {

constexpr int32_t PAWN_VALUE = 100;
constexpr int32_t KNIGHT_VALUE = 310;
constexpr int32_t BISHOP_VALUE = 325;
constexpr int32_t ROOK_VALUE = 500;
constexpr int32_t QUEEN_VALUE = 900;

// The weights that differ between the phases; a zero or false switches a
// term off for that phase.
// clang-format off
struct PhaseTerms {
    int32_t backward;
    int32_t isolated;              // on top of backward
    int32_t backward_open_file;    // no enemy pawn on the file
    int32_t isolated_open_file;    // on top of the three above
    bool backward_free_on_home_rank;
    int32_t doubled;               // each pawn of a file of n gets doubled * (1 - n)
    int32_t passed_scale;          // times the pawn's placement entry
    int32_t passed_base;
    int32_t passed_not_isolated;
    int32_t rook_seventh;
    bool queen_development;
    bool king_safety;              // placement, castling, shelter, storm
    int32_t castled;
    int32_t king_moved;
    int32_t king_moved_open_file;
    int32_t shelter_own_file;
    int32_t shelter_side_file;
    int32_t shelter_missing;
    int32_t blocked_centre;
    int32_t storm_weight;
    int32_t open_line_own_file;
    int32_t open_line_side_file;
    bool imbalance_always;
    bool imbalance_with_pawns;
    bool endgame_rules;            // pawnless draws and king centralisation
};

constexpr PhaseTerms opening_terms = {
    .backward = -3, .isolated = -2, .backward_open_file = -3, .isolated_open_file = -5,
    .backward_free_on_home_rank = true,
    .doubled = 2, .passed_scale = 2, .passed_base = 5, .passed_not_isolated = 10,
    .rook_seventh = 8, .queen_development = true,
    .king_safety = true, .castled = 20, .king_moved = -15, .king_moved_open_file = -10,
    .shelter_own_file = 6, .shelter_side_file = 4, .shelter_missing = 8,
    .blocked_centre = 7, .storm_weight = 1, .open_line_own_file = 6, .open_line_side_file = 4,
    .imbalance_always = false, .imbalance_with_pawns = false, .endgame_rules = false,
};

constexpr PhaseTerms middlegame_terms = {
    .backward = -5, .isolated = -3, .backward_open_file = -4, .isolated_open_file = -8,
    .backward_free_on_home_rank = false,
    .doubled = 2, .passed_scale = 2, .passed_base = 10, .passed_not_isolated = 15,
    .rook_seventh = 8, .queen_development = false,
    .king_safety = true, .castled = 20, .king_moved = -10, .king_moved_open_file = -15,
    .shelter_own_file = 9, .shelter_side_file = 8, .shelter_missing = 16,
    .blocked_centre = 5, .storm_weight = 3, .open_line_own_file = 8, .open_line_side_file = 6,
    .imbalance_always = true, .imbalance_with_pawns = true, .endgame_rules = false,
};

constexpr PhaseTerms endgame_terms = {
    .backward = -8, .isolated = -5, .backward_open_file = -3, .isolated_open_file = -5,
    .backward_free_on_home_rank = false,
    .doubled = 3, .passed_scale = 3, .passed_base = 20, .passed_not_isolated = 18,
    .rook_seventh = 12, .queen_development = false,
    .king_safety = false, .castled = 0, .king_moved = 0, .king_moved_open_file = 0,
    .shelter_own_file = 0, .shelter_side_file = 0, .shelter_missing = 0,
    .blocked_centre = 0, .storm_weight = 0, .open_line_own_file = 0, .open_line_side_file = 0,
    .imbalance_always = false, .imbalance_with_pawns = true, .endgame_rules = true,
};
// clang-format on

// Indexed by file + 1: files a..h are 2..9, so every file has a neighbour
// entry on both sides (1 and 10 never hold a pawn).
constexpr int FILE_ENTRIES = 11;

struct PawnFiles {
    int32_t white_pawn_count[FILE_ENTRIES];
    int32_t black_pawn_count[FILE_ENTRIES];
    int32_t white_rear_pawn_rank[FILE_ENTRIES];  // lowest white pawn, 7 when none
    int32_t black_rear_pawn_rank[FILE_ENTRIES];  // highest black pawn, 2 when none
};

// Index 0 White, 1 Black, as for the holdings.
struct PieceCounts {
    int32_t pawns[2];
    int32_t knights[2];
    int32_t bishops[2];
    int32_t rooks[2];
    int32_t queens[2];
};

constexpr int32_t SQ_D2 = square_at(4, 2), SQ_D3 = square_at(4, 3);
constexpr int32_t SQ_E2 = square_at(5, 2), SQ_E3 = square_at(5, 3);
constexpr int32_t SQ_D7 = square_at(4, 7), SQ_D6 = square_at(4, 6);
constexpr int32_t SQ_E7 = square_at(5, 7), SQ_E6 = square_at(5, 6);

inline int file_index(int32_t s) { return file_of[s] + 1; }

// Rank as seen from the side's own end of the board.
inline int32_t own_rank(int32_t s, bool white) { return white ? rank_of[s] : rank_flip[rank_of[s]]; }

inline int32_t pawns_on(const PawnFiles& f, bool white, int x) {
    return white ? f.white_pawn_count[x] : f.black_pawn_count[x];
}

// The side's rearmost pawn on file x, in its own ranks; 7 for an empty file.
inline int32_t rear_rank(const PawnFiles& f, bool white, int x) {
    return white ? f.white_rear_pawn_rank[x] : rank_flip[f.black_rear_pawn_rank[x]];
}

// Visits the occupied slots in order; holes are skipped and the walk stops
// once every piece has been met.
template <typename Visit>
inline void for_each_piece(const Position& pos, Visit visit) {
    for (int slot = 1, seen = 0; slot < PIECE_SLOTS && seen < pos.piece_count; ++slot) {
        const int32_t s = pos.piece_list[slot];
        if (s == 0) continue;
        ++seen;
        visit(s, pos.board[s]);
    }
}

void gather_pawn_files(const Position& pos, PawnFiles& f) {
    for (int x = 0; x < FILE_ENTRIES; ++x) {
        f.white_pawn_count[x] = 0;
        f.black_pawn_count[x] = 0;
        f.white_rear_pawn_rank[x] = 7;
        f.black_rear_pawn_rank[x] = 2;
    }
    for_each_piece(pos, [&f](int32_t s, int32_t code) {
        const int x = file_index(s);
        const int32_t r = rank_of[s];
        if (code == PC_WP) {
            ++f.white_pawn_count[x];
            if (r < f.white_rear_pawn_rank[x]) f.white_rear_pawn_rank[x] = r;
        } else if (code == PC_BP) {
            ++f.black_pawn_count[x];
            if (r > f.black_rear_pawn_rank[x]) f.black_rear_pawn_rank[x] = r;
        }
    });
}

// The terms below score one piece for its own side; the caller signs them.

int32_t pawn_terms(const PawnFiles& f, const PhaseTerms& t, int32_t s, bool white) {
    const int i = file_index(s);
    const int32_t r = own_rank(s, white);
    const int32_t placement = white ? pst_pawn_white[s] : pst_pawn_black[s];
    const bool no_enemy_on_file = pawns_on(f, !white, i) == 0;
    int32_t score = PAWN_VALUE + placement;

    // With the rear ranks starting at 7, a pawn on its seventh rank can never
    // be backward, and so never isolated either.
    bool isolated = false;
    if (rear_rank(f, white, i - 1) > r && rear_rank(f, white, i + 1) > r) {
        if (!(t.backward_free_on_home_rank && r == 2)) score += t.backward;
        isolated = pawns_on(f, white, i - 1) == 0 && pawns_on(f, white, i + 1) == 0;
        if (isolated) score += t.isolated;
        if (no_enemy_on_file) score += t.backward_open_file;
        if (isolated && no_enemy_on_file) score += t.isolated_open_file;
    }

    const int32_t on_file = pawns_on(f, white, i);
    if (on_file > 1) score += t.doubled * (1 - on_file);

    // An enemy pawn level with this one on a neighbour file does not stop it.
    const int32_t enemy_view = rank_flip[r];
    if (no_enemy_on_file && rear_rank(f, !white, i - 1) >= enemy_view && rear_rank(f, !white, i + 1) >= enemy_view) {
        score += t.passed_scale * placement + t.passed_base;
        if (!isolated) score += t.passed_not_isolated;
    }
    return score;
}

int32_t rook_terms(const PawnFiles& f, const PhaseTerms& t, int32_t s, bool white) {
    const int i = file_index(s);
    int32_t score = ROOK_VALUE;
    if (own_rank(s, white) == 7) score += t.rook_seventh;
    if (pawns_on(f, white, i) == 0) {
        score += 5;
        if (pawns_on(f, !white, i) == 0) score += 3;
    }
    return score;
}

// A queen out early while minor pieces still stand at home.
int32_t queen_terms(const Position& pos, const PhaseTerms& t, int32_t s, bool white) {
    if (!t.queen_development) return QUEEN_VALUE;
    const int32_t home = white ? SQ_D1 : SQ_D8;
    const int32_t back = white ? 0 : SQ_A8 - SQ_A1;
    const bool minor_at_home = pos.moved[SQ_B1 + back] == 0 || pos.moved[SQ_C1 + back] == 0 ||
                               pos.moved[SQ_F1 + back] == 0 || pos.moved[SQ_G1 + back] == 0;
    return s != home && minor_at_home ? QUEEN_VALUE - 4 : QUEEN_VALUE;
}

int32_t king_terms(const Position& pos, const PawnFiles& f, const PhaseTerms& t, int32_t s, bool white) {
    const int i = file_index(s);
    const int32_t r = own_rank(s, white);
    int32_t score = white ? pst_king_white[s] : pst_king_black[s];

    if (white ? pos.white_castled : pos.black_castled) {
        score += t.castled;
    } else if (pos.moved[white ? SQ_E1 : SQ_E8] != 0) {
        score += t.king_moved;
        if (pawns_on(f, white, i) == 0) score += t.king_moved_open_file;
    }

    const int files[3] = {i, i + 1, i - 1};
    const int32_t weights[3] = {t.shelter_own_file, t.shelter_side_file, t.shelter_side_file};
    for (int k = 0; k < 3; ++k) {
        const int x = files[k];
        const int32_t rear = rear_rank(f, white, x);
        // Zero for a pawn right in front of the king, worse the farther it went.
        if (rear > r && pawns_on(f, white, x) > 0)
            score += weights[k] * (r - rear + 1);
        else
            score -= t.shelter_missing;
    }
    return score;
}

void count_piece(PieceCounts& c, int32_t code) {
    const int side = is_white_piece(code) ? 0 : 1;
    switch (code) {
        case PC_WP:
        case PC_BP: ++c.pawns[side]; break;
        case PC_WN:
        case PC_BN: ++c.knights[side]; break;
        case PC_WB:
        case PC_BB: ++c.bishops[side]; break;
        case PC_WR:
        case PC_BR: ++c.rooks[side]; break;
        case PC_WQ:
        case PC_BQ: ++c.queens[side]; break;
        default: break;
    }
}

int32_t piece_terms(const Position& pos, const PawnFiles& f, const PhaseTerms& t, int32_t s, int32_t code) {
    const bool white = is_white_piece(code);
    int32_t score = 0;
    switch (code) {
        case PC_WP:
        case PC_BP: score = pawn_terms(f, t, s, white); break;
        case PC_WN:
        case PC_BN: score = KNIGHT_VALUE + pst_knight[s]; break;
        case PC_WB:
        case PC_BB: score = BISHOP_VALUE + pst_bishop[s]; break;
        case PC_WR:
        case PC_BR: score = rook_terms(f, t, s, white); break;
        case PC_WQ:
        case PC_BQ: score = queen_terms(pos, t, s, white); break;
        case PC_WK:
        case PC_BK: score = t.king_safety ? king_terms(pos, f, t, s, white) : 0; break;
        default: break;
    }
    return white ? score : -score;
}

int32_t blocked_centre(const Position& pos, const PhaseTerms& t) {
    int32_t score = 0;
    if (pos.moved[SQ_D2] == 0 && pos.board[SQ_D3] != PC_EMPTY) score -= t.blocked_centre;
    if (pos.moved[SQ_E2] == 0 && pos.board[SQ_E3] != PC_EMPTY) score -= t.blocked_centre;
    if (pos.moved[SQ_D7] == 0 && pos.board[SQ_D6] != PC_EMPTY) score += t.blocked_centre;
    if (pos.moved[SQ_E7] == 0 && pos.board[SQ_E6] != PC_EMPTY) score += t.blocked_centre;
    return score;
}

// Only with the kings more than two files apart. Files without pawns of the
// storming side count as fully advanced (7), by the arrays' start values.
int32_t pawn_storm(const Position& pos, const PawnFiles& f, const PhaseTerms& t) {
    const int w = file_index(pos.white_king);
    const int b = file_index(pos.black_king);
    if (w - b <= 2 && b - w <= 2) return 0;

    int32_t storm = 0;
    for (int x = b - 1; x <= b + 1; ++x) storm += f.white_rear_pawn_rank[x];
    for (int x = w - 1; x <= w + 1; ++x) storm -= rank_flip[f.black_rear_pawn_rank[x]];
    int32_t score = t.storm_weight * storm;

    const int offsets[3] = {0, 1, -1};
    const int32_t weights[3] = {t.open_line_own_file, t.open_line_side_file, t.open_line_side_file};
    for (int k = 0; k < 3; ++k) {
        if (f.black_pawn_count[w + offsets[k]] == 0) score -= weights[k];
        if (f.white_pawn_count[b + offsets[k]] == 0) score += weights[k];
    }
    return score;
}

int32_t material_imbalance(const PieceCounts& c) {
    const int32_t wm = c.knights[0] + c.bishops[0], bm = c.knights[1] + c.bishops[1];
    const int32_t wh = c.rooks[0] + c.queens[0], bh = c.rooks[1] + c.queens[1];
    if (wm != bm) {
        const int32_t heavy_gap = wh > bh ? wh - bh : bh - wh;
        // A lead in minor pieces counts only when it is larger than the gap
        // in heavy pieces, and not at all past a gap of two.
        if (heavy_gap > 2) return 0;
        if (wm > bm + heavy_gap) return 120;
        if (bm > wm + heavy_gap) return -120;
        return 0;
    }
    if (wh != bh) return 0;
    if (c.queens[0] > 0 && c.queens[1] == 0) return 120;
    if (c.queens[1] > 0 && c.queens[0] == 0) return -120;
    return 0;
}

// Without pawns, material too thin to force mate on either side.
bool pawnless_draw(const PieceCounts& c) {
    if (c.queens[0] + c.queens[1] > 0) return false;
    const int32_t knights = c.knights[0] + c.knights[1];
    const int32_t bishops = c.bishops[0] + c.bishops[1];
    if (c.rooks[0] + c.rooks[1] == 0) {
        if (bishops == 0) return c.knights[0] < 3 && c.knights[1] < 3;
        if (knights == 0) return c.bishops[0] - c.bishops[1] < 2 && c.bishops[1] - c.bishops[0] < 2;
        const auto weak = [&c](int side) {
            return (c.bishops[side] == 0 && c.knights[side] < 3) || (c.bishops[side] == 1 && c.knights[side] == 0);
        };
        return weak(0) && weak(1);
    }
    const int32_t minors[2] = {c.knights[0] + c.bishops[0], c.knights[1] + c.bishops[1]};
    if (c.rooks[0] == 1 && c.rooks[1] == 1) return minors[0] <= 1 && minors[1] <= 1;
    // Rook against one or two minors; rook against a bare king is a win.
    for (int side = 0; side < 2; ++side) {
        const int other = 1 - side;
        if (c.rooks[side] == 1 && minors[side] == 0 && c.rooks[other] == 0 &&
            (minors[other] == 1 || minors[other] == 2))
            return true;
    }
    return false;
}

int32_t white_view_score(const Position& pos, const PhaseTerms& t) {
    PawnFiles f;
    gather_pawn_files(pos, f);

    PieceCounts counts{};
    int32_t score = 0;
    for_each_piece(pos, [&](int32_t s, int32_t code) {
        count_piece(counts, code);
        score += piece_terms(pos, f, t, s, code);
    });

    score += blocked_centre(pos, t);
    if (t.king_safety) score += pawn_storm(pos, f, t);

    const bool any_pawn = counts.pawns[0] + counts.pawns[1] > 0;
    if (t.imbalance_always || (t.imbalance_with_pawns && any_pawn)) score += material_imbalance(counts);

    if (t.endgame_rules) {
        if (!any_pawn && pawnless_draw(counts)) score = 0;
        score += pst_king_endgame[pos.white_king] - pst_king_endgame[pos.black_king];
    }
    return score;
}

int32_t evaluate_cached(const Position& pos, const PhaseTerms& t) {
    int32_t white_score;
    if (!ecache_probe(pos, &white_score)) {
        white_score = white_view_score(pos, t);
        ecache_store(pos, white_score);
    }
    return score_for_side_to_move(pos, white_score);
}

}  // namespace

int32_t evaluate_opening(const Position& pos) { return evaluate_cached(pos, opening_terms); }
int32_t evaluate_middlegame(const Position& pos) { return evaluate_cached(pos, middlegame_terms); }
int32_t evaluate_endgame(const Position& pos) { return evaluate_cached(pos, endgame_terms); }
