#include "search/search.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/rules.h"
#include "board/values.h"
#include "eval/evaluate.h"
#include "eval/losers.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/searcher.h"
#include "search/request.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/timeman.h"
#include "search/tt.h"

Searcher main_searcher;

namespace {

// No check or recapture extension from this ply on, so that long checking
// sequences cannot blow up the tree.
constexpr int32_t EXTENSION_PLY_LIMIT = 41;
constexpr int32_t NULL_MATE_THREAT = -999900;
constexpr uint32_t POLL_MASK = 4095;

// Captures of the same class in a row count as a recapture.
constexpr int32_t recapture_class[PC_EMPTY + 1] = {0, 1, 1, 2, 2, 5, 5, 3, 3, 4, 4, 2, 2, 0};

// Input and the clock are read every 4096 nodes only. Iteration 1 always
// finishes so that there is a move to play.
bool poll_says_stop(Searcher& s) {
    if (static_cast<uint64_t>(s.nodes) & POLL_MASK) return false;
    if (s.helper_index != 0) {
        if (!s.stop_flag->load(std::memory_order_relaxed)) return false;
        s.stopped = 1;
        return true;
    }
    const bool input = search_host.input_pending() && !search_request.go_fast;
    if (!input && elapsed_cs() < time_for_move) return false;
    if (s.iteration_depth <= 1) return false;
    s.stopped = 1;
    return true;
}

inline int32_t capture_weight() { return rules().capture_weight; }

inline bool is_recapture(const Searcher& s) {
    const Position& pos = s.pos;
    const int32_t ply = pos.ply;
    if (!rules().extends_recaptures || ply <= 2 || ply > 2 * s.iteration_depth) return false;
    const int32_t last = s.move_path[ply].captured;
    return last != PC_EMPTY && recapture_class[last] == recapture_class[s.move_path[ply - 1].captured];
}

inline bool pawn_reaches_seventh(const Position& pos, const Move& m) {
    if (!rules().extends_pawn_to_seventh) return false;
    const int32_t p = pos.board[m.target];
    return (p == PC_WP && rank_of[m.target] == 7) || (p == PC_BP && rank_of[m.target] == 2);
}

int32_t null_move_depth(int32_t depth) {
    if (rules().deep_null_reduction) {
        if (depth > 11) return depth - 5;
        if (depth >= 7) return depth - 4;
        return depth - 3;
    }
    return depth > 3 ? depth - 3 : depth - 2;
}

// The reply to passing: side, en-passant square, ply, fifty counter and key
// changed and restored by hand.
int32_t null_move_score(Searcher& s, int32_t beta, int32_t depth) {
    Position& pos = s.pos;
    const int32_t saved_ep = pos.ep_square;
    pos.white_to_move ^= 1;
    pos.ep_square = 0;
    ++pos.ply;
    ++pos.fifty;
    pos.hash ^= HASH_SEED;
    const int32_t score = -search(s, -beta, -beta + 1, null_move_depth(depth), 1);
    pos.hash ^= HASH_SEED;
    --pos.fifty;
    --pos.ply;
    pos.ep_square = saved_ep;
    pos.white_to_move ^= 1;
    return score;
}

// Late-move reductions: a quiet board move ordered late is first searched
// shallower with a null window, and again at full depth only if it beats
// alpha there. Moves that change the material or the king's safety (checks,
// captures, promotions, drops), the killers and the first few moves keep
// their depth.
constexpr int32_t LMR_MIN_DEPTH = 3;
constexpr int32_t LMR_MIN_MOVES = 3;
// From here on two plies are taken off.
constexpr int32_t LMR_DEEP_DEPTH = 6;
constexpr int32_t LMR_DEEP_MOVES = 9;

inline bool is_killer(const Searcher& s, const Move& m, int32_t ply) {
    return same_ordering_move(m, s.killer1[ply]) || same_ordering_move(m, s.killer2[ply]) ||
           same_ordering_move(m, s.killer3[ply]);
}

// What a node tells the reductions about itself.
struct NodeKind {
    bool in_check;
    bool threatened;  // the null move found a mate threat, or the table said so
    bool pv;          // an open window: the line may become the principal one
};

// Plies taken off a move's search; moves_before counts the moves of the
// node already tried. Read before the move is made. A node on the
// principal line or under a mate threat is where a quiet move may be the
// only one that holds, so it is reduced less or not at all.
int32_t late_move_reduction(const Searcher& s, const Move& m, int32_t depth, int32_t moves_before, NodeKind node) {
    const Position& pos = s.pos;
    if (s.mode != SEARCH_SELECTIVE || !rules().reduces_late_moves) return 0;
    if (depth < LMR_MIN_DEPTH || moves_before < LMR_MIN_MOVES || node.in_check || node.threatened) return 0;
    if (m.captured != PC_EMPTY || m.promoted != 0 || m.from == 0 || is_killer(s, m, pos.ply)) return 0;
    const int32_t r = depth >= LMR_DEEP_DEPTH && moves_before >= LMR_DEEP_MOVES ? 2 : 1;
    return node.pv ? r - 1 : r;
}

// Shallow null-window nodes of the selective search. A static score far
// above beta is taken as the cut the moves would find (reverse futility),
// and after enough quiet board moves the rest of them are not searched
// (late-move pruning): ordering has put the likely cuts first.
constexpr int32_t STATIC_CUT_MAX_DEPTH = 5;
constexpr int32_t LATE_PRUNE_MAX_DEPTH = 3;
// Quiet moves searched before the rest are dropped, by depth.
constexpr int32_t late_prune_moves[LATE_PRUNE_MAX_DEPTH + 1] = {0, 5, 8, 13};

inline bool prunes_shallow(const Searcher& s, NodeKind node) {
    return s.mode == SEARCH_SELECTIVE && rules().prunes_shallow_nodes && !node.pv && !node.in_check && !node.threatened;
}

// The margin grows by the variant's futility step per ply; mate scores are
// left to the search.
bool static_cut(Searcher& s, NodeKind node, int32_t depth, int32_t beta, int32_t* score) {
    if (!prunes_shallow(s, node) || depth > STATIC_CUT_MAX_DEPTH || game_phase == PHASE_ENDGAME) return false;
    if (beta >= KING_CAPTURE_SCORE || beta <= -KING_CAPTURE_SCORE) return false;
    const int32_t eval = evaluate(s.pos);
    if (eval - rules().futility_margin * depth < beta) return false;
    *score = eval;
    return true;
}

inline bool late_move_pruned(const Searcher& s, const Move& m, NodeKind node, int32_t depth, int32_t moves_before) {
    if (!prunes_shallow(s, node) || depth > LATE_PRUNE_MAX_DEPTH || moves_before < late_prune_moves[depth])
        return false;
    return m.captured == PC_EMPTY && m.promoted == 0 && m.from != 0 && !is_killer(s, m, s.pos.ply);
}

// A losers game ends when a side is down to its king, and that side has won.
int32_t losers_end_score(const Position& pos, int32_t bare) {
    return bare > 0 ? MATE_SCORE - pos.ply : pos.ply - MATE_SCORE;
}

// The losers horizon: a capture must be played while one is legal, so
// nobody stands pat on a position with one; without, the evaluation stands.
// A quiet promotion is no capture and stays unsearched here.
int32_t losers_quiescence(Searcher& s, int32_t alpha, int32_t beta, int32_t qdepth) {
    Position& pos = s.pos;
    s.pv_length[pos.ply] = pos.ply;
    if (pos.ply > s.deepest_ply) s.deepest_ply = pos.ply;
    const int32_t bare = losers_bare_king(pos);
    if (bare) return losers_end_score(pos, bare);
    if (qdepth < 1 || at_ply_limit(pos)) return evaluate(pos);
    if (poll_says_stop(s)) return 0;
    Move moves[MOVE_LIST_SIZE];
    int32_t scores[MOVE_LIST_SIZE];
    const GenResult gen = generate_moves(pos, moves, GEN_CAPTURES);
    if (gen.king_capture) return KING_CAPTURE_SCORE;
    order_moves(s, moves, scores, gen.count, -1);
    int32_t best = -MATE_SCORE;
    bool legal = false;
    for (int32_t i; (i = pick_next(scores, gen.count)) >= 0;) {
        if (moves[i].captured == PC_EMPTY) continue;
        make_move(pos, moves, i);
        ++s.nodes;
        ++s.qnodes;
        const int32_t score = -losers_quiescence(s, -beta, -alpha, qdepth - 1);
        unmake_move(pos, moves, i);
        if (s.stopped) return 0;
        if (score == -KING_CAPTURE_SCORE) continue;
        legal = true;
        if (score > best) best = score;
        if (best > alpha) alpha = best;
        if (alpha >= beta) break;
    }
    return legal ? best : evaluate(pos);
}

int32_t horizon(Searcher& s, int32_t alpha, int32_t beta) {
    Position& pos = s.pos;
    switch (rules().horizon) {
        case HORIZON_STATIC: return evaluate(pos);
        case HORIZON_COMPULSORY_CAPTURES: return losers_quiescence(s, alpha, beta, 3 * s.iteration_depth);
        default: return quiescence(s, alpha, beta, 3 * s.iteration_depth);
    }
}

// A list that is empty even before the legality test means checkmate or
// stalemate, unless having no move wins.
inline bool no_move_wins() { return rules().no_move_wins; }

// Where having no move wins, having to move decides and material is there
// to be given away: neither a pass nor a material margin bounds a node.
inline bool prunes_by_pass_and_material() { return !no_move_wins(); }

// Applies a table result to the window: true when the stored score answers
// the node outright, otherwise the bound narrows alpha or beta.
bool table_bound_settles(int32_t result, int32_t score, int32_t* alpha, int32_t* beta) {
    switch (result) {
        case TT_EXACT: return true;
        case TT_UPPER:
            if (score <= *alpha) return true;
            if (score < *beta) *beta = score;
            return false;
        case TT_LOWER:
            if (score >= *beta) return true;
            if (score > *alpha) *alpha = score;
            return false;
        default: return false;
    }
}

// Check and recapture extensions: whether the node is searched one ply
// deeper. Checks count everywhere below the limit ply where the variant
// says so, else within twice the iteration's depth.
bool extends_node(Searcher& s, bool in_check) {
    Position& pos = s.pos;
    if (pos.ply >= EXTENSION_PLY_LIMIT) return false;
    if (in_check && (rules().unlimited_check_extension || pos.ply < 2 * s.iteration_depth)) {
        ++s.stats.check_extensions;
        return true;
    }
    return is_recapture(s);
}

// Frontier futility: near the leaves a side far below alpha on material
// searches only the moves that may bring it back, from a base score of
// material and margin. Depth 3 so far below is searched as depth 2.
struct Futility {
    bool on;
    int32_t base;
};

Futility frontier_futility(const Position& pos, int32_t alpha, bool in_check, int32_t* depth) {
    if (game_phase == PHASE_ENDGAME || !prunes_by_pass_and_material() || search_request.switches.futility != 1)
        return {false, 0};
    const int32_t m = pos.white_to_move ? pos.material_sum : -pos.material_sum;
    const int32_t margin1 = rules().futility_margin;
    if (*depth == 3 && !in_check && m + 900 <= alpha) *depth = 2;
    if (*depth == 2 && m + 500 <= alpha) return {true, m + 500};
    if (*depth == 1 && m + margin1 <= alpha) return {true, m + margin1};
    return {false, 0};
}

// The node's result into the table, as a bound of the window it was entered
// with.
void store_node(Position& pos, int32_t best_score, int32_t entry_alpha, int32_t beta, int32_t best_index,
                int32_t threat, int32_t depth, bool futility) {
    if (best_score <= entry_alpha) {
        // A futile node's score is a guess from material, not a bound.
        if (!futility) tt_store(pos, best_score, entry_alpha, beta, best_index, threat, depth);
    } else if (futility) {
        tt_store(pos, best_score, -MATE_SCORE, -MATE_SCORE, best_index, threat, depth);
    } else {
        tt_store(pos, best_score, entry_alpha, beta, best_index, threat, depth);
    }
}

}  // namespace

void update_pv(Searcher& s, const Move& m) {
    Position& pos = s.pos;
    const int32_t p = pos.ply;
    s.pv_table[p][p] = m;
    const int32_t end = s.pv_length[p + 1];
    for (int32_t j = p + 1; j < end; ++j) s.pv_table[p][j] = s.pv_table[p + 1][j];
    s.pv_length[p] = end;
}

bool search_in_check(const Position& pos) { return rules().check_exists && side_to_move_in_check(pos); }

int32_t search(Searcher& s, int32_t alpha, int32_t beta, int32_t depth, int32_t null_flag) {
    Position& pos = s.pos;
    if (poll_says_stop(s)) return 0;
    s.pv_length[pos.ply] = pos.ply;
    if (pos.ply > s.deepest_ply) s.deepest_ply = pos.ply;
    if (is_repetition(pos)) return 0;
    if (rules().bare_king_wins) {
        const int32_t bare = losers_bare_king(pos);
        if (bare) return losers_end_score(pos, bare);
    }
    if (at_ply_limit(pos)) return evaluate(pos);

    const int32_t entry_alpha = alpha;
    const bool in_check = search_in_check(pos);
    bool extended = extends_node(s, in_check);
    if (extended) ++depth;

    if (depth <= 0) return horizon(s, alpha, beta);

    int32_t hash_move = -1, threat = 0;
    {
        int32_t score = 0, best = 0, flag = 0;
        const int32_t r = tt_probe(pos, depth, &score, &best, &flag);
        if (table_bound_settles(r, score, &alpha, &beta)) return score;
        if (r != TT_MISS) {
            hash_move = best == NO_BEST_MOVE ? -1 : best;
            threat = flag;
        }
    }

    NodeKind node{in_check, threat != 0, beta - alpha > 1};
    {
        int32_t score = 0;
        if (static_cut(s, node, depth, beta, &score)) return score;
    }

    if (threat) {
        ++depth;
        ++s.stats.threat_extensions;
        extended = true;
    } else if (game_phase != PHASE_ENDGAME && !null_flag && !in_check && prunes_by_pass_and_material()) {
        const int32_t score = null_move_score(s, beta, depth);
        if (s.stopped) return 0;
        ++s.stats.null_tries;
        if (score >= beta) {
            ++s.stats.null_cuts;
            tt_store(pos, score, alpha, beta, NO_BEST_MOVE, 0, depth);
            return score;
        }
        if (score < NULL_MATE_THREAT) {
            threat = 1;
            ++depth;
            ++s.stats.threat_extensions;
            extended = true;
        }
    }

    node.threatened = threat != 0;

    const Futility f = extended ? Futility{false, 0} : frontier_futility(pos, alpha, in_check, &depth);
    const bool futility = f.on;
    const int32_t futility_base = f.base;

    Move moves[MOVE_LIST_SIZE];
    int32_t scores[MOVE_LIST_SIZE];
    // Where captures are compulsory the tree must play by that rule.
    const int32_t count = generate_allowed_moves(pos, moves);
    if (rules().extends_single_move && count == 1) {
        ++depth;
    } else if (count == 0 && no_move_wins()) {
        tt_store(pos, MATE_SCORE - pos.ply, entry_alpha, beta, 0, threat, depth);
        return MATE_SCORE - pos.ply;
    }

    order_moves(s, moves, scores, count, hash_move);
    int32_t best_score = futility ? futility_base : -MATE_SCORE;
    int32_t best_index = -1, legal = 0;
    bool first = true, no_moves = true;
    const int32_t mover_white = pos.white_to_move;

    for (int32_t i; (i = pick_next(scores, count)) >= 0;) {
        const Move& m = moves[i];
        const int32_t reduction = first ? 0 : late_move_reduction(s, m, depth, legal, node);
        make_move(pos, moves, i);
        record_move(s, m);
        const bool gives_check = search_in_check(pos);
        int32_t e = (!gives_check && pawn_reaches_seventh(pos, m)) ? 1 : 0;
        if (!last_move_legal(pos, moves, i)) {
            unmake_move(pos, moves, i);
            continue;
        }
        if (m.from == 0) {
            if (depth > 1 && !gives_check && !in_check && s.follow_pv == 0 &&
                search_request.switches.drop_reduction == 1) {
                ++s.stats.razor_drops;
                --e;
            } else if (depth == 1 && !in_check && search_request.switches.drop_pruning == 1 &&
                       count_attackers(pos, m.target, !mover_white) - count_attackers(pos, m.target, mover_white) > 0) {
                ++s.stats.drop_cuts;
                ++s.stats.razor_material;
                ++legal;
                no_moves = false;
                unmake_move(pos, moves, i);
                continue;
            }
        }
        if (!first && !gives_check && e <= 0 && late_move_pruned(s, m, node, depth, legal)) {
            ++legal;
            no_moves = false;
            unmake_move(pos, moves, i);
            continue;
        }
        if (futility && !gives_check && m.promoted == 0 &&
            std::abs(piece_value[m.captured]) * capture_weight() + futility_base <= alpha) {
            ++s.stats.razor_material;
            ++legal;
            no_moves = false;
            unmake_move(pos, moves, i);
            continue;
        }

        ++s.nodes;
        const int32_t d = depth + e - 1;
        int32_t score;
        if (first) {
            score = -search(s, -beta, -alpha, d, 0);
        } else {
            const int32_t r = gives_check || e > 0 ? 0 : reduction;
            score = -search(s, -alpha - 1, -alpha, d - r, 0);
            if (r > 0 && score > alpha && !s.stopped && score != -KING_CAPTURE_SCORE)
                score = -search(s, -alpha - 1, -alpha, d, 0);
            if (score > best_score && !s.stopped && score != -KING_CAPTURE_SCORE) {
                best_score = score;
                if (alpha < score && score < beta) score = -search(s, -beta, -score, d, 0);
            }
        }
        ++legal;
        no_moves = false;
        if (score > best_score) best_score = score;
        unmake_move(pos, moves, i);
        if (s.stopped) return 0;

        if (score > alpha) {
            if (score >= beta) {
                add_history(s, m, depth);
                if (m.captured == PC_EMPTY) add_killer(s, m, pos.ply);
                if (first) ++s.stats.first_move_fail_highs;
                ++s.stats.fail_highs;
                tt_store(pos, score, entry_alpha, beta, i, threat, depth);
                return score;
            }
            alpha = score;
            best_index = i;
            update_pv(s, m);
        }
        first = false;
    }

    // A forced reply is searched one ply deeper on the next visit.
    if (legal <= 1 && !rules().extends_single_move) threat = 1;
    if (no_moves) {
        const int32_t score = no_move_wins() ? MATE_SCORE - pos.ply : in_check ? pos.ply - MATE_SCORE : 0;
        tt_store(pos, score, entry_alpha, beta, 0, threat, depth);
        return score;
    }
    if (fifty_moves_passed(pos)) return 0;
    store_node(pos, best_score, entry_alpha, beta, best_index == -1 ? NO_BEST_MOVE : best_index, threat, depth,
               futility);
    return best_score;
}

int32_t quiescence(Searcher& s, int32_t alpha, int32_t beta, int32_t qdepth) {
    Position& pos = s.pos;
    s.pv_length[pos.ply] = pos.ply;
    if (pos.ply > s.deepest_ply) s.deepest_ply = pos.ply;
    if (qdepth < 1) {
        --s.qnodes;
        return evaluate(pos);
    }
    if (poll_says_stop(s)) return 0;
    if (at_ply_limit(pos)) return evaluate(pos);

    const int32_t entry_alpha = alpha;
    int32_t hash_move = -1;
    {
        int32_t score = 0, best = 0;
        const int32_t r = qhash_probe(pos, &score, &best);
        if (table_bound_settles(r, score, &alpha, &beta)) return score;
        if (r != TT_MISS) hash_move = best;
    }

    const int32_t stand_pat = evaluate(pos);
    if (stand_pat >= beta) return stand_pat;
    if (stand_pat > alpha) alpha = stand_pat;
    const int32_t delta = alpha - rules().futility_margin - stand_pat;

    Move moves[MOVE_LIST_SIZE];
    int32_t scores[MOVE_LIST_SIZE];
    const GenResult gen = generate_moves(pos, moves, GEN_CAPTURES);
    if (gen.king_capture) return KING_CAPTURE_SCORE;
    const int32_t count = gen.count;
    order_moves(s, moves, scores, count, hash_move);

    int32_t best_index = NO_BEST_MOVE;
    bool no_moves = true;
    for (int32_t i; (i = pick_next(scores, count)) >= 0;) {
        const Move& m = moves[i];
        make_move(pos, moves, i);
        ++s.stats.delta_tries;
        bool legal = false;
        int32_t score = 0;
        if (std::abs(piece_value[m.captured]) * capture_weight() < delta && m.promoted == 0) {
            ++s.stats.delta_cuts;
        } else {
            ++s.nodes;
            ++s.qnodes;
            score = -quiescence(s, -beta, -alpha, qdepth - 1);
            if (score != -KING_CAPTURE_SCORE) {
                legal = true;
                ++s.nodes;
                ++s.qnodes;
                no_moves = false;
            }
        }
        unmake_move(pos, moves, i);
        if (legal && score > alpha) {
            best_index = i;
            if (score >= beta) {
                qhash_store(pos, score, entry_alpha, beta, i);
                return score;
            }
            alpha = score;
            update_pv(s, m);
        }
    }
    if (no_moves) return stand_pat;
    qhash_store(pos, alpha, entry_alpha, beta, best_index);
    return alpha;
}

int32_t count_attackers(const Position& pos, int32_t square, int32_t side) {
    if (square < 0 || square >= BOARD_SQUARES || file_of[square] == 0) return 0;
    const int32_t c = side ? 0 : 1;
    const int32_t pawn = PC_WP + c, knight = PC_WN + c, king = PC_WK + c, rook = PC_WR + c, queen = PC_WQ + c,
                  bishop = PC_WB + c;
    const int32_t* b = pos.board;
    int32_t n = 0;

    // A king next to the square stands for its whole group of directions.
    constexpr int32_t orthogonal[4] = {12, -12, 1, -1};
    for (int32_t d : orthogonal) {
        if (b[square + d] == king) {
            ++n;
            break;
        }
        int32_t t = square + d;
        while (b[t] == PC_EMPTY) t += d;
        if (b[t] == rook || b[t] == queen) ++n;
    }

    constexpr int32_t diagonal[4] = {11, -11, 13, -13};
    for (int32_t d : diagonal) {
        const int32_t next = b[square + d];
        // White pawns attack upwards, so they stand below the square.
        const bool pawn_attacks = next == pawn && (side ? d < 0 : d > 0);
        if (pawn_attacks || next == king) {
            ++n;
            break;
        }
        int32_t t = square + d;
        while (b[t] == PC_EMPTY) t += d;
        if (b[t] == bishop || b[t] == queen) ++n;
    }

    constexpr int32_t knight_jumps[8] = {10, -10, 14, -14, 23, -23, 25, -25};
    for (int32_t d : knight_jumps)
        if (b[square + d] == knight) ++n;
    return n;
}

bool root_excluded_move(const Searcher& s, const Move& m) {
    for (int32_t i = 0; i < s.root_excluded_count; ++i)
        if (same_move(s.root_excluded[i], m)) return true;
    return false;
}

namespace {

// The root row of the principal-variation table: the move and the line its
// search left one ply down.
void set_root_line(Searcher& s, const Move& m) {
    s.pv_table[1][1] = m;
    const int32_t end = s.pv_length[2];
    for (int32_t j = 2; j < end; ++j) s.pv_table[1][j] = s.pv_table[2][j];
    s.pv_length[1] = end > 2 ? end : 2;
}

}  // namespace

Move search_root(Searcher& s, int32_t alpha, int32_t beta, int32_t depth) {
    Position& pos = s.pos;
    Move best = zero_move;
    pos.ply = 1;
    s.follow_pv = 1;
    s.stopped = 0;
    s.root_fail = 0;
    s.root_score = -MATE_SCORE;
    bool first = true, no_moves = true;

    if (is_repetition(pos)) {
        if (s.helper_index == 0) search_outcome.game_result = RESULT_REPETITION;
        s.root_score = 0;
        s.pv_length[1] = 0;
        return zero_move;
    }
    s.pv_length[1] = 1;
    const bool in_check = search_in_check(pos);
    if (in_check) {
        ++s.stats.check_extensions;
        ++depth;
    }

    Move moves[MOVE_LIST_SIZE];
    int32_t scores[MOVE_LIST_SIZE];
    const int32_t count = generate_allowed_moves(pos, moves);
    order_moves(s, moves, scores, count, -1);
    const bool show_first = search_request.post_mode || !search_request.xboard_mode;

    for (int32_t i; (i = pick_next(scores, count)) >= 0;) {
        const Move& m = moves[i];
        make_move(pos, moves, i);
        record_move(s, m);
        if (!last_move_legal(pos, moves, i) || root_excluded_move(s, m)) {
            unmake_move(pos, moves, i);
            continue;
        }
        ++s.nodes;
        int32_t score;
        if (!first && s.iteration_depth >= 2) {
            score = -search(s, -alpha - 1, -alpha, depth - 1, 0);
            if (score > s.root_score && !s.stopped) {
                s.root_score = score;
                s.root_best_index = i;
                best = m;
            }
            if (score > alpha && !s.stopped) {
                if (score >= beta) {
                    print_root_note(s, score, moves, i, "!!");
                } else {
                    set_root_line(s, m);
                    print_root_note(s, score, moves, i, "!");
                    score = -search(s, -beta, -score, depth - 1, 0);
                    if (score >= beta && !s.stopped) print_root_note(s, score, moves, i, "!!");
                }
            }
        } else {
            score = -search(s, -beta, -alpha, depth - 1, 0);
            if (!s.stopped && show_first && s.iteration_depth >= 2) {
                if (score >= beta) {
                    set_root_line(s, m);
                    print_root_note(s, score, moves, i, "!!");
                } else if (score > alpha) {
                    set_root_line(s, m);
                    post_thinking(s, score);
                } else {
                    print_root_note(s, score, moves, i, "??");
                }
            }
        }
        if (score > s.root_score && !s.stopped) {
            s.root_score = score;
            s.root_best_index = i;
            best = m;
        }
        if (s.stopped && no_moves) s.root_fail = 1;
        no_moves = false;

        unmake_move(pos, moves, i);
        if (s.stopped) return best;

        if (score > alpha) {
            add_killer(s, m, 1);
            add_history(s, m, depth);
            best = m;
            s.root_best_index = i;
            set_root_line(s, m);
            alpha = s.root_score = score;
            if (score >= beta) return best;
            if (search_request.post_mode && s.iteration_depth >= 2) post_thinking(s, score);
        }
        first = false;
    }

    if (no_moves) {
        if (!search_request.pondering && s.helper_index == 0) {
            if (rules().no_move_wins)
                search_outcome.game_result = pos.white_to_move ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
            else if (in_check)
                search_outcome.game_result = pos.white_to_move ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
            else
                search_outcome.game_result = RESULT_STALEMATE;
        }
    } else if (!search_request.pondering && fifty_moves_passed(pos)) {
        if (s.helper_index == 0) search_outcome.game_result = RESULT_FIFTY;
        s.root_score = 0;
        s.pv_length[1] = 0;
        return zero_move;
    }
    return best;
}
