#include "search/proof.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/rules.h"
#include "eval/evaluate.h"
#include "search/kept_wins.h"
#include "search/report.h"
#include "search/root_choice.h"
#include "search/proof_pool.h"
#include "search/request.h"
#include "search/searcher.h"
#include "search/tt.h"

int32_t forced_win_announced = 0;
Move pn_move = zero_move;
ProofTree pn = {};

namespace {

// Time and input are looked at this often, in iterations.
constexpr int32_t PN_CHECK_INTERVAL = 128;
// A refining tree given less time than this would prove nothing.
constexpr int32_t PN_REFINE_MIN_TIME = 5;
// Suicide: the chosen move's check is a fresh tree below it of this many
// nodes (a few milliseconds), and a think checks at most this many moves.
// The first tree leaves the check this share of the think's time.
constexpr int64_t PN_CHECK_NODES = 10000;
constexpr int32_t PN_CHECK_MOST = 6;
constexpr int32_t PN_CHECK_RESERVE_PERCENT = 5;
// A check's least time, so that a first tree that took the whole time does
// not cut it off at once: its pool, not the clock, bounds it.
constexpr int32_t PN_CHECK_MIN_TIME = 2;
// Thinking lines while a tree grows: the first once the think's trees hold
// this many nodes, then one each time the count has doubled, so that a
// think of any length shows a dozen lines or so.
constexpr int64_t PN_FIRST_LINE_NODES = 4096;

// How one tree's growth ended.
enum TreeStop { TREE_SETTLED, TREE_POOL_FULL, TREE_OUT_OF_TIME, TREE_TOO_DEEP };

TreeStop last_tree_stop = TREE_SETTLED;

// Thinking lines go out while the think's first tree and its refining trees
// grow, with posting on; not from "prove", nor from the small trees that
// check a move, which report what they refute.
bool posting_lines = false;
int64_t next_line_nodes = 0;
// The root move a tree grows below: its lines start with it.
const Move* tree_move_above = nullptr;
// What the last line showed, so that the move played is shown once more
// only when it differs.
Move last_line_move = zero_move;
int32_t last_line_score = 0;
void post_growing_line(Position& pos, const PNNode* root);

PNRef ref_of(const PNNode* n) { return static_cast<PNRef>(reinterpret_cast<const uint32_t*>(n) - pn.pool); }

}  // namespace

int32_t root_side_to_move(const Position& pos) { return pos.white_to_move == (search_outcome.root_black ? 0 : 1); }

namespace {

// The value of a position that the given colour (1 White) has won.
uint32_t won_by(int32_t white) { return white == (search_outcome.root_black ? 0 : 1) ? PN_WON : PN_LOST; }

// With captures, the captures alone: a quiet promotion is no capture that
// losers makes compulsory.
int32_t generate(const Position& pos, Move* list, int32_t captures) {
    if (captures) return generate_captures(pos, list);
    return generate_moves(pos, list, GEN_ALL).count;
}

// The legal moves among those generated; with first_only, 1 as soon as one
// is found.
int32_t count_legal(Position& pos, Move* list, int32_t captures, int32_t first_only) {
    const int32_t n = generate(pos, list, captures);
    int32_t legal = 0;
    for (int32_t i = 0; i < n; ++i) {
        legal += move_is_legal(pos, list, i);
        if (legal && first_only) break;
    }
    return legal;
}

// PN_WON or PN_LOST when a colour has no piece left on the board (kings not
// counted unless count_kings), else PN_UNKNOWN.
uint32_t bare_side_value(Position& pos, bool count_kings) {
    const PieceHolders h = piece_holders(pos, count_kings);
    if (!h.white) return won_by(1);
    if (!h.black) return won_by(0);
    return PN_UNKNOWN;
}

// Below the root only a capture can leave a side without pieces: a node
// reached by any other move keeps its parent's pieces, and the parent was
// not bare, or it would not have been expanded. A capture or a pawn move
// sets the fifty-move count back to 0.
bool may_be_bare(Position& pos) { return pos.ply <= 1 || pos.fifty == 0; }

// A side without pieces wins where the king is a piece like any other; a
// side down to its king wins where that is the rule.
uint32_t terminal_value(Position& pos) {
    const VariantRules& r = rules();
    if (!r.king_royal) return may_be_bare(pos) ? bare_side_value(pos, true) : PN_UNKNOWN;
    if (r.bare_king_wins) {
        const uint32_t bare = may_be_bare(pos) ? bare_side_value(pos, false) : PN_UNKNOWN;
        if (bare != PN_UNKNOWN) return bare;
    }
    if (side_to_move_in_check(pos) && !has_legal_move(pos))
        return won_by(r.no_move_wins ? pos.white_to_move : !pos.white_to_move);
    return PN_UNKNOWN;
}

int32_t capped_sum(int32_t a, int32_t b) { return a + b > PN_INFINITY ? PN_INFINITY : a + b; }

void combine_children(Position& pos, PNNode* n) {
    const int32_t or_node = root_side_to_move(pos);
    int32_t least = PN_INFINITY, sum = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(n->child_count); ++i) {
        const PNNode* c = pn_child(n, i);
        const int32_t cheapest = or_node ? c->proof : c->disproof;
        if (cheapest < least) least = cheapest;
        sum = capped_sum(sum, or_node ? c->disproof : c->proof);
    }
    n->proof = or_node ? least : sum;
    n->disproof = or_node ? sum : least;
}

// A position met before counts as drawn: one on the path from the root, or
// one the game itself went through since its last capture or pawn move.
// Without the game's part a won ending was proved again on every move by a
// line back to where the game had just been, and played round and round
// into a draw by repetition.
int32_t repeated_on_path(Position& pos) {
    const int32_t last = pos.ply < MAX_PLY ? pos.ply : MAX_PLY;
    for (int32_t i = 0; i < last; ++i)
        if (pn.path_hash[i] == pos.hash) return 1;
    // The reversible plies behind this node, less those inside the tree
    // (the root stands at ply 1), reach back into the game's history.
    const int32_t in_game = pos.fifty - (pos.ply - 1);
    for (int32_t i = pos.move_number - 1; i >= 0 && i >= pos.move_number - in_game; --i)
        if (pos.hash_history[i] == pos.hash) return 1;
    return 0;
}

int32_t mobility(Position& pos) {
    // Without a royal king every move is legal: the number alone is needed,
    // not the list.
    if (!rules().king_royal) return count_moves(pos);
    Move list[MOVE_LIST_SIZE];
    if (rules().captures_compulsory) {
        const int32_t captures = count_legal(pos, list, 1, 0);
        if (captures) return captures;
    }
    return count_legal(pos, list, 0, 0);
}

void estimate_numbers(Position& pos, PNNode* n) {
    // Past the fifty-move count the game is drawn, as the alpha-beta search
    // and the claim after our move have it: a line through such a node once
    // proved a forced win that the claim then ended in a draw.
    if (repeated_on_path(pos) || fifty_moves_passed(pos)) {
        n->proof = n->disproof = PN_DRAW_NUMBER;
        return;
    }
    const int32_t m = mobility(pos);
    if (m == 0) {
        n->proof = n->disproof = 1;
        return;
    }
    // Suicide and losers trees are narrow and deep: mobility alone guides.
    // In suicide the count of pieces foretells the result better than
    // mobility does (fewer is better), yet it cost about ten points in
    // matches both ways it was tried: added here, which moves the tree's
    // effort off the cheapest lines, and added to a leaf's chance alone,
    // which changes only the move chosen.
    const int32_t k = rules().proof_depth_bias ? pos.ply / 6 : 0;
    const int32_t or_node = root_side_to_move(pos);
    n->proof = k + (or_node ? 1 : m);
    n->disproof = k + (or_node ? m : 1);
}

// The child the search follows: the first that carries the node's own proof
// (where the root side chooses, or_node) or disproof (where the opponent
// does). Breaking such ties by the other number instead, the larger or the
// smaller, scored no better in suicide matches.
PNNode* proving_child(const PNNode* n, bool or_node) {
    for (int32_t i = 0; i < static_cast<int32_t>(n->child_count); ++i) {
        PNNode* c = pn_child(n, i);
        if (or_node ? c->proof == n->proof : c->disproof == n->disproof) return c;
    }
    return pn_child(n, 0);  // unreachable: the numbers come from the children
}

}  // namespace

PNNode* most_proving_child(const Position& pos, const PNNode* n) { return proving_child(n, root_side_to_move(pos)); }

int32_t line_below(const PNNode* n, bool or_node, Move* line) {
    int32_t length = 0;
    for (; n->expanded && length < MAX_PLY - 1; or_node = !or_node) {
        n = proving_child(n, or_node);
        if (line) line[length] = n->move;
        ++length;
    }
    return length;
}

namespace {

PNNode* descend(Position& pos, PNNode* root) {
    PNNode* n = root;
    while (n->expanded) {
        PNNode* next = most_proving_child(pos, n);
        pn.path_hash[pos.ply] = pos.hash;
        make_move(pos, &next->move, 0);
        if (pos.ply > pn.max_depth) pn.max_depth = pos.ply;
        n = next;
    }
    // The leaf's own key too: its children must compare with this path, not
    // with what an earlier, deeper descent left at this ply.
    pn.path_hash[pos.ply] = pos.hash;
    return n;
}

// Sets the numbers again from the leaf upwards, as far as they change. Above
// a node whose numbers come out the same nothing changes, and the next
// descent from the root would come down the same path to it: the search goes
// on from there, without walking the position up and down again. Returns that
// node (the root when every number changed), the position standing at it.
PNNode* update_path(Position& pos, PNNode* leaf) {
    PNNode* n = leaf;
    for (;;) {
        const int32_t proof = n->proof, disproof = n->disproof;
        pn_set_numbers(pos, n);
        if (n->parent == PN_NONE || (n->proof == proof && n->disproof == disproof)) return n;
        unmake_move(pos, &n->move, 0);
        n = pn_node(n->parent);
    }
}

// Takes the position back from a node of the tree to the root.
void climb_to_root(Position& pos, const PNNode* n) {
    while (n->parent != PN_NONE) {
        unmake_move(pos, &n->move, 0);
        n = pn_node(n->parent);
    }
}

// Past the time limit, or a line waits that should end the search (a "?" or,
// outside crazyhouse and bughouse, a move): the engine answers at once
// rather than overrun its clock.
int32_t time_to_stop(int32_t time_limit) {
    if (proof_elapsed_cs() > time_limit) return 1;
    return search_host.input_pending();
}

// One descent from *current, expansion and update; *current becomes the
// node the update stopped at. Returns 0 when the search cannot go on: the
// most-proving leaf is at the depth bound and already given up.
// Two ways of giving new leaves more to go on scored the same as this in
// suicide matches: expanding at once every child left with a single move,
// down its chain of forced moves, and starting a leaf that transposes into
// an expanded node of the tree from that node's numbers. So did sending
// every other descent of a think's tree down the root move the chance
// prefers, which in most thinks differs from the one the numbers follow.
int32_t run_iteration(Position& pos, PNNode** current) {
    PNNode* leaf = descend(pos, *current);
    int32_t progress = 1;
    // Too deep to follow, or drawn by the fifty-move count after a move (the
    // position on the board must have its moves; a refinement tree's root
    // comes after ours): counted as drawn, so the search turns elsewhere,
    // and stops when nothing cheaper is left.
    if (pos.ply > PN_MAX_DEPTH || (pos.ply > 1 && fifty_moves_passed(pos))) {
        if (leaf->evaluated && leaf->value == PN_DRAWN) progress = 0;
        leaf->evaluated = 1;
        leaf->value = PN_DRAWN;
    } else {
        pn_expand(pos, leaf);
    }
    *current = update_path(pos, leaf);
    return progress;
}

TreeStop grow_tree(Position& pos, PNNode* root, int64_t pool_bytes, int32_t time_limit) {
    pn_set_numbers(pos, root);
    PNNode* current = root;
    TreeStop stop = TREE_SETTLED;
    while (root->proof != 0 && root->disproof != 0) {
        if (pn.pool_used >= pool_bytes - PN_MEMORY_MARGIN) {
            stop = TREE_POOL_FULL;
            break;
        }
        const int32_t progress = run_iteration(pos, &current);
        ++pn.iterations;
        if (!progress) {
            stop = TREE_TOO_DEEP;
            break;
        }
        if (pn.iterations % PN_CHECK_INTERVAL == 0 && time_to_stop(time_limit)) {
            stop = TREE_OUT_OF_TIME;
            break;
        }
        if (posting_lines && pn.iterations % PN_CHECK_INTERVAL == 0 && pn.nodes >= next_line_nodes) {
            // The line is read from the root; the next descent from there
            // comes down the same path to where the update stopped.
            climb_to_root(pos, current);
            current = root;
            post_growing_line(pos, root);
            next_line_nodes = 2 * pn.nodes;
        }
    }
    climb_to_root(pos, current);
    return stop;
}

void print_winning_line(Position& pos, PNNode* root) {
    search_print("This position is WON.\n");
    search_print("PV: ");
    PNNode* line[MAX_PLY];
    int32_t length = 0;
    for (PNNode* n = root; n->expanded; ++length) {
        n = most_proving_child(pos, n);
        char text[COORD_TEXT_SIZE];
        move_to_coord(n->move, text);
        search_print("%s ", text);
        make_move(pos, &n->move, 0);
        line[length] = n;
    }
    const int32_t ply_after = pos.ply;
    for (int32_t i = length - 1; i >= 0; --i) unmake_move(pos, &line[i]->move, 0);
    if (!forced_win_announced && search_request.xboard_mode && search_request.post_mode) {
        forced_win_announced = 1;
        search_print("\ntellics kibitz Forced win in %d moves.\n", ply_after / 2);
    }
    if (length == 0) {
        if (!search_outcome.root_black) {
            search_print("\n1-0 {White mates}\n");
            search_outcome.game_result = RESULT_WHITE_WINS;
        } else {
            search_print("\n0-1 {Black mates}\n");
            search_outcome.game_result = RESULT_BLACK_WINS;
        }
    }
    search_print("\n");
}

// The thinking line of a root move and the first count moves of its line,
// from the position on the board. Its depth is how far below the root the
// think's trees reach (the root's children lie one ply below it).
void post_choice(Position& pos, const RootChoice& c, const Move* line, int32_t count) {
    last_line_move = c.move;
    last_line_score = choice_score(c);
    post_line(pos, std::max(pn.max_depth, 1), last_line_score, pn.nodes, line, count);
}

// The first tree's line, its root on the board and its root moves kept:
// the move they choose and the line the search follows below it.
void post_first_tree_line(Position& pos, const PNNode* root) {
    const int32_t chosen = best_choice(false);
    if (chosen < 0) return;
    const PNNode* c = pn_child(root, chosen);
    Move line[MAX_PLY];
    line[0] = c->move;
    post_choice(pos, root_choices.moves[chosen], line, 1 + line_below(c, false, line + 1));
}

// A tree below a root move, its root on the board: that move, seen from the
// engine's side, and the line the search follows below it.
void post_tree_below_line(Position& pos, const PNNode* root) {
    Move line[MAX_PLY];
    line[0] = *tree_move_above;
    const int32_t plies = 1 + line_below(root, true, line + 1);
    unmake_move(pos, tree_move_above, 0);
    // The opponent is this tree's root side: its proof disproves the move.
    post_choice(pos, {line[0], root->disproof, root->proof, true, 0.0, 0, plies}, line, plies);
    make_move(pos, tree_move_above, 0);
}

// While a tree grows. The first tree's choice is weighed by the numbers
// alone: suicide's chance walks the whole tree, and walking it at every line
// cost a few percent of the search; the tree's last line has it.
void post_growing_line(Position& pos, const PNNode* root) {
    if (tree_move_above) {
        post_tree_below_line(pos, root);
        return;
    }
    keep_root_choices(root, false);
    post_first_tree_line(pos, root);
}

// The move the think plays, when the last line showed another move (a check
// refuted that one, an earlier proof is played on) or another score.
void post_move_played(Position& pos) {
    for (int32_t i = 0; i < root_choices.count; ++i) {
        const RootChoice& c = root_choices.moves[i];
        if (!same_move(c.move, pn_move)) continue;
        if (!same_move(c.move, last_line_move) || choice_score(c) != last_line_score) post_choice(pos, c, &c.move, 1);
        return;
    }
}

void report(Position& pos, PNNode* root) {
    search_print("P: %d D: %d N: %lld S: %lld Mem: %2.2fM Iters: %d\n", root->proof, root->disproof,
                 static_cast<long long>(pn.nodes), static_cast<long long>(pn.size),
                 static_cast<double>(pn.nodes) * PN_NODE_BYTES / 1048576.0, pn.iterations);
    if (search_request.xboard_mode && search_request.post_mode)
        search_print("tellics whisper proof %d, disproof %d, %lld nodes, %d iters, highest depth %d\n", root->proof,
                     root->disproof, static_cast<long long>(pn.nodes), pn.iterations, pn.max_depth);
    if (root->proof == 0) {
        root->value = PN_WON;
        print_winning_line(pos, root);
    } else if (root->disproof == 0) {
        root->value = PN_LOST;
        search_print("This position is LOST.\n");
    } else {
        root->value = PN_UNKNOWN;
        search_print("This position is UNKNOWN.\n");
    }
}

}  // namespace

int32_t proof_elapsed_cs() { return cs_between(pn.start, search_host.wall_clock()); }

void pn_evaluate(Position& pos, PNNode* n) {
    n->evaluated = 1;
    n->value = terminal_value(pos);
}

void pn_set_numbers(Position& pos, PNNode* n) {
    if (n->expanded) {
        combine_children(pos, n);
        return;
    }
    if (!n->evaluated) {
        n->proof = n->disproof = 1;
        return;
    }
    switch (n->value) {
        case PN_LOST:
            n->proof = PN_INFINITY;
            n->disproof = 0;
            return;
        case PN_WON:
            n->proof = 0;
            n->disproof = PN_INFINITY;
            return;
        case PN_DRAWN: n->proof = n->disproof = PN_DRAW_NUMBER; return;
        default: estimate_numbers(pos, n);
    }
}

void pn_expand(Position& pos, PNNode* leaf) {
    Move list[MOVE_LIST_SIZE];
    // With a royal king captures are compulsory when one of them is legal;
    // without, the generator keeps them alone.
    const bool captures = rules().captures_compulsory && rules().king_royal && count_legal(pos, list, 1, 1);
    const int32_t generated = generate(pos, list, captures ? 1 : 0);
    const PNRef children = pool_take(PN_CHILD_BYTES * generated);
    const PNRef parent = ref_of(leaf);
    int32_t legal = 0;
    for (int32_t i = 0; i < generated; ++i) {
        make_move(pos, list, i);
        if (last_move_legal(pos, list, i)) {
            const PNRef r = pool_take(PN_NODE_BYTES);
            PNNode* c = pn_node(r);
            c->proof = c->disproof = 1;
            c->parent = parent;
            c->move = list[i];
            pn.pool[children + legal++] = r;
            pn_evaluate(pos, c);
            pn_set_numbers(pos, c);
        }
        unmake_move(pos, list, i);
    }
    leaf->children = children;
    leaf->child_count = static_cast<uint32_t>(legal);
    leaf->expanded = legal > 0;
    if (legal == 0) {
        leaf->evaluated = 1;
        leaf->value = rules().no_move_wins ? won_by(pos.white_to_move) : PN_DRAWN;
    }
    pn.nodes += generated;
    pn.size += generated;
}

void proof_search(Position& pos, int32_t time_limit, bool grow_to_time) {
    const int32_t saved_ply = pos.ply, saved_ep = pos.ep_square;
    search_outcome.root_black = pos.white_to_move ? 0 : 1;
    pn.nodes = 1;
    pn.size = 0;
    pn.iterations = 0;
    pn.max_depth = 0;
    pos.ply = 1;
    pn.start = search_host.wall_clock();
    pn_move = zero_move;

    root_choices.count = 0;
    last_tree_stop = TREE_SETTLED;

    const int64_t floor = pn_node_capacity();
    int64_t nodes = allocate_pool(pn_sizing.pool_request > floor ? pn_sizing.pool_request : floor);
    pn_sizing.pool_request = 0;
    if (!nodes) {
        search_print("Not enough memory for the proof tree.\n");
        pos.ply = saved_ply;
        return;
    }
    PNNode* root = pn_node(PN_ROOT);
    root->parent = PN_NONE;

    pn_evaluate(pos, root);
    if (root->value == PN_LOST) {
        search_outcome.game_result = search_outcome.root_black ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
    } else {
        for (;;) {
            last_tree_stop = grow_tree(pos, root, PN_NODE_BYTES * nodes, time_limit);
            measure_fill_rate(0);
            if (!grow_to_time || last_tree_stop != TREE_POOL_FULL) break;
            const int64_t grown = grow_pool_for_time_left(nodes, time_limit);
            if (grown == nodes) break;
            nodes = grown;
            root = pn_node(PN_ROOT);  // the pool may have moved
        }
        keep_root_choices(root, true);
        if (posting_lines) post_first_tree_line(pos, root);
        report(pos, root);
        const int32_t chosen = best_choice(false);
        if (chosen >= 0) pn_move = root_choices.moves[chosen].move;
        if (chosen >= 0 && root->proof == 0) {
            const PNNode* c = pn_child(root, chosen);
            make_move(pos, &c->move, 0);
            keep_proof(pos, c);
            unmake_move(pos, &c->move, 0);
        }
    }

    release_pool();
    pos.ply = saved_ply;
    pos.ep_square = saved_ep;
}

namespace {

struct TreeRun {
    bool grown;  // false: no pool could be had
    TreeStop stop;
    int32_t proof, disproof;
    double chance;  // the root side's, in suicide
    int32_t plies;  // the line the tree follows from its root
};

// A fresh tree on the current position, its side to move as the root side,
// in a pool of the given nodes, grown until the common deadline or the pool
// runs out.
TreeRun grow_fresh_tree(Position& pos, int64_t pool_nodes, int32_t time_limit) {
    search_outcome.root_black = pos.white_to_move ? 0 : 1;
    const int64_t nodes = allocate_pool(pool_nodes);
    if (!nodes) return {false, TREE_SETTLED, 0, 0, 0.0, 0};
    const int64_t pool_bytes = PN_NODE_BYTES * nodes;
    PNNode* root = pn_node(PN_ROOT);
    root->parent = PN_NONE;
    pn_evaluate(pos, root);
    const int32_t started = proof_elapsed_cs();
    const TreeStop stop = grow_tree(pos, root, pool_bytes, time_limit);
    measure_fill_rate(started);
    if (posting_lines) post_tree_below_line(pos, root);
    // The root side is the opponent of the move below which it grows.
    if (root->disproof == 0) keep_proof(pos, root);
    const double chance = rules().proof_weighs_chances ? pn_win_chance(root, true) : 0.0;
    const TreeRun run = {true, stop, root->proof, root->disproof, chance, line_below(root, true, nullptr)};
    release_pool();
    return run;
}

// A fresh tree below the root move m, the opponent its root side; the
// position, its ply and the root colour are as they were afterwards.
TreeRun grow_tree_below(Position& pos, const Move& m, int64_t pool_nodes, int32_t time_limit) {
    const int32_t saved_root_black = search_outcome.root_black, saved_ply = pos.ply, saved_ep = pos.ep_square;
    const Move* saved_above = tree_move_above;
    pos.ply = 1;
    pn.path_hash[1] = pos.hash;
    make_move(pos, &m, 0);
    tree_move_above = &m;
    const TreeRun run = grow_fresh_tree(pos, pool_nodes, time_limit);
    tree_move_above = saved_above;
    unmake_move(pos, &m, 0);
    pos.ply = saved_ply;
    pos.ep_square = saved_ep;
    search_outcome.root_black = saved_root_black;
    return run;
}

// A deeper look at the most promising root moves, one after the other:
// each gets a tree of its own, below the move, as large as the time left
// allows. Its numbers replace the move's (the same line, seen further), and
// the move is chosen again among all, until one is proved won, every move
// still open has been looked at, the time is spent or a tree stops short of
// its pool. The first tree is gone by then; only its root figures are kept,
// so the memory budget holds one tree at a time. Trees of a half or a third
// of the time left, so that more moves are looked at, scored no better; nor
// did a first tree of 70% of the time followed by trees of 50,000 nodes
// below the chosen move. The smaller checks after a first tree of 95% of the
// time are check_choice's.
void refine_choice(Position& pos, int32_t time_limit) {
    for (;;) {
        const int32_t left = time_limit - proof_elapsed_cs();
        if (left < PN_REFINE_MIN_TIME || search_host.input_pending()) break;
        const int32_t pick = best_choice(true);
        if (pick < 0) {
            const int32_t best = best_choice(false);
            if (best >= 0 && root_choices.moves[best].disproof == 0) search_print("This position is LOST.\n");
            break;
        }
        RootChoice& c = root_choices.moves[pick];
        const int64_t nodes_before = pn.nodes;
        const int32_t iterations_before = pn.iterations;
        const TreeRun run = grow_tree_below(pos, c.move, pn_pool_nodes_for_time(left), time_limit);
        if (!run.grown) break;
        // That tree's root side is the opponent: its proof disproves the move.
        c.proof = run.disproof;
        c.disproof = run.proof;
        c.chance = 1.0 - run.chance;
        c.refined = true;
        c.effort = pn.nodes - nodes_before;
        c.plies = 1 + run.plies;
        char text[COORD_TEXT_SIZE];
        move_to_coord(c.move, text);
        search_print("Refined %s: P: %d D: %d N: %lld Iters: %d\n", text, c.proof, c.disproof,
                     static_cast<long long>(c.effort), pn.iterations - iterations_before);
        if (c.proof == 0) {
            search_print("This position is WON.\n");
            break;
        }
        if (run.stop == TREE_OUT_OF_TIME || run.stop == TREE_TOO_DEEP) break;
    }
    const int32_t chosen = best_choice(false);
    if (chosen >= 0) pn_move = root_choices.moves[chosen].move;
}

// Suicide: the chance can rank a move the tree hardly looked at above those
// it looked at most. A reply that repeats a position gives the move the
// drawn node's large proof number, so the tree grows no further below it,
// while its other replies count as fresh leaves; where every move the tree
// did look at is nearly lost, that move came first while the chance still
// counted the repeating reply as even. In lost games the move played was
// often such a one, of a few dozen nodes in a tree of a million, and a tree
// of a few hundred nodes below it refutes it. So the chosen move is checked
// by a small tree of its own (a refined move has had a larger one); a
// refuted move counts as proved lost and the next choice is checked, up to
// a few.
void check_choice(Position& pos, int32_t time_limit) {
    // A move that holds ends the checks, and one refuted counts as lost: no
    // move comes up twice.
    for (int32_t k = 0; k < PN_CHECK_MOST && !search_host.input_pending(); ++k) {
        const int32_t pick = best_choice(false);
        if (pick < 0) break;
        RootChoice& c = root_choices.moves[pick];
        if (c.proof == 0 || c.disproof == 0 || c.refined) break;
        const int32_t now = proof_elapsed_cs();
        const int32_t limit = time_limit < now + PN_CHECK_MIN_TIME ? now + PN_CHECK_MIN_TIME : time_limit;
        const int64_t nodes_before = pn.nodes;
        const TreeRun run = grow_tree_below(pos, c.move, PN_CHECK_NODES + PN_MEMORY_MARGIN / PN_NODE_BYTES + 1, limit);
        if (!run.grown) break;
        // That tree's root side is the opponent: its proof refutes the move,
        // its disproof proves it won (and keeps the proof).
        if (run.disproof == 0) {
            c.proof = 0;
            c.disproof = run.proof;
            c.chance = 1.0;
            c.plies = 1 + run.plies;
            break;
        }
        if (run.proof != 0) break;
        c.proof = PN_INFINITY;
        c.disproof = 0;
        c.chance = 0.0;
        c.effort = pn.nodes - nodes_before;
        c.plies = 1 + run.plies;
        proof_report_refuted(c.move);
    }
    const int32_t chosen = best_choice(false);
    if (chosen >= 0) pn_move = root_choices.moves[chosen].move;
}

}  // namespace

void proof_report_refuted(const Move& m) {
    char text[COORD_TEXT_SIZE];
    move_to_coord(m, text);
    search_print("Refuted %s.\n", text);
}

bool proof_refutes_move(Position& pos, const Move& m, int32_t time_cs) {
    pn.start = search_host.wall_clock();
    const TreeRun run = grow_tree_below(pos, m, pn_pool_nodes_for_time(time_cs), time_cs);
    // That tree's root side is the opponent.
    return run.grown && run.proof == 0;
}

namespace {

// The think's trees and checks in time_limit; pn_move is the move they
// choose.
void choose_move(Position& pos, int32_t time_limit) {
    const KeptWinMove kept = kept_win_move(pos);
    kept_wins.keeping = true;
    const bool checked = rules().proof_weighs_chances;
    const int32_t tree_limit = checked ? time_limit - time_limit * PN_CHECK_RESERVE_PERCENT / 100 : time_limit;
    pn_sizing.pool_request = pn_pool_nodes_for_time(tree_limit);
    proof_search(pos, tree_limit);
    // Only a full pool leaves time unused; a settled root needs none.
    if (last_tree_stop == TREE_POOL_FULL && search_outcome.game_result == RESULT_NONE) refine_choice(pos, time_limit);
    posting_lines = false;
    if (checked && search_outcome.game_result == RESULT_NONE) check_choice(pos, time_limit);
    kept_wins.keeping = false;
    // A move proved won kept its own proof.
    const int32_t chosen = best_choice(false);
    if (chosen >= 0 && root_choices.moves[chosen].proof == 0) return;
    // The earlier proof holds on; with no move of it here it is done with.
    if (kept.move.target != 0 && search_outcome.game_result == RESULT_NONE && play_kept_win(kept)) return;
    kept_wins.count = 0;
}

}  // namespace

void proof_choose_move(Position& pos, int32_t time_limit) {
    posting_lines = search_request.post_mode != 0;
    next_line_nodes = PN_FIRST_LINE_NODES;
    last_line_move = zero_move;
    choose_move(pos, time_limit);
    posting_lines = false;
    if (search_request.post_mode) post_move_played(pos);
}

SearchOutcome prove_position(const Position& game, const SearchRequest& request, const SearchHost& host) {
    begin_search(request, host);
    Position& pos = main_searcher.pos;
    pos = game;
    pn_sizing.pool_request = pn_pool_nodes_for_time(request.proof_time_limit);
    proof_search(pos, request.proof_time_limit, true);
    search_outcome.move = pn_move;
    return search_outcome;
}
