#include "search/root_choice.h"

#include <cmath>

#include "board/notation.h"
#include "board/rules.h"
#include "search/request.h"
#include "search/tt.h"

RootChoices root_choices = {};

namespace {

int64_t subtree_nodes(const PNNode* n) {
    int64_t count = 1;
    for (int32_t i = 0; n->expanded && i < static_cast<int32_t>(n->child_count); ++i)
        count += subtree_nodes(pn_child(n, i));
    return count;
}

// Whether a kept move is to be preferred to the best so far. Suicide goes
// by the chance first: the numbers follow only the cheapest line, and the
// moves nearest a proof of their own are often the ones with a single line
// to it. Ties, such as two chances both rounded to a certainty, fall back on
// the numbers. Between two moves proved lost, whose numbers say nothing
// more, suicide takes the one whose refutation took the most nodes, the
// hardest for the opponent to find: the first move generated was played,
// however quickly it lost.
bool preferred(const RootChoice& c, float promise, int32_t best, float best_promise) {
    if (best < 0) return true;
    const RootChoice& b = root_choices.moves[best];
    if (rules().proof_weighs_chances && c.chance != b.chance) return c.chance > b.chance;
    if (rules().proof_weighs_chances && c.disproof == 0 && b.disproof == 0) return c.effort > b.effort;
    return promise > best_promise;
}

}  // namespace

void keep_root_choices(const PNNode* root, bool weigh) {
    root_choices.count = static_cast<int32_t>(root->child_count);
    for (int32_t i = 0; i < root_choices.count; ++i) {
        const PNNode* c = pn_child(root, i);
        const bool weighed = weigh && rules().proof_weighs_chances;
        const double chance = weighed ? pn_win_chance(c, false) : 0.0;
        const int64_t effort = weighed && c->disproof == 0 ? subtree_nodes(c) : 0;
        root_choices.moves[i] = {
            c->move, c->proof, c->disproof, false, chance, effort, 1 + line_below(c, false, nullptr)};
    }
}

int32_t best_choice(bool to_refine) {
    int32_t best = -1;
    float best_promise = -1.0f;
    for (int32_t i = 0; i < root_choices.count; ++i) {
        const RootChoice& c = root_choices.moves[i];
        if (c.proof == 0) return i;
        if (to_refine && (c.disproof == 0 || c.refined)) continue;
        const float promise = root_move_promise(c.proof, c.disproof);
        if (preferred(c, promise, best, best_promise)) {
            best_promise = promise;
            best = i;
        }
    }
    return best;
}

int32_t choice_score(const RootChoice& c) {
    const int32_t mate = MATE_SCORE - 1 - c.plies;
    if (c.proof == 0) return mate;
    if (c.disproof == 0) return -mate;
    return static_cast<int32_t>(std::lround(400.0 * std::log10(static_cast<double>(c.disproof) / c.proof)));
}

bool play_kept_win(const KeptWinMove& kept) {
    for (int32_t i = 0; i < root_choices.count; ++i) {
        RootChoice& c = root_choices.moves[i];
        if (!same_move(c.move, kept.move) || c.disproof == 0) continue;
        c.proof = 0;
        c.disproof = PN_INFINITY;
        c.plies = kept.plies;
        pn_move = c.move;
        char text[COORD_TEXT_SIZE];
        move_to_coord(c.move, text);
        search_print("Kept the earlier proof: %s.\n", text);
        return true;
    }
    return false;
}

double pn_win_chance(const PNNode* n, bool root_side_moves) {
    if (n->proof == 0) return 1.0;
    if (n->disproof == 0) return 0.0;
    // A drawn or repeated leaf wins nothing. Counted as even, a reply that
    // repeats lifted the move above it, which the tree hardly looks at since
    // it takes the drawn node's large proof number, over every move the tree
    // did look at where those were nearly lost; in lost games such a move
    // was often the one played. As no win it scored 2.7 points more over
    // 2,440 games (margin 1.9). No other leaf starts from these numbers.
    if (!n->expanded && n->proof == PN_DRAW_NUMBER && n->disproof == PN_DRAW_NUMBER) return 0.0;
    if (!n->expanded || n->child_count == 0)
        return static_cast<double>(n->disproof) / (static_cast<double>(n->proof) + n->disproof);
    // The chance that every child fails (root side) or holds (opponent),
    // each child counted a little above one apart.
    double all = 1.0;
    for (int32_t i = 0; i < static_cast<int32_t>(n->child_count); ++i) {
        const double c = pn_win_chance(pn_child(n, i), !root_side_moves);
        all *= root_side_moves ? 1.0 - c : c;
    }
    // Where the opponent moves, raised to 1.25, found in matches (1 and 1.5
    // scored lower, 0.75 and 0.5 lower still), by square roots: a power per
    // node would cost more than the rest of the walk. Where the root side
    // moves, the plain product: the power there too scored 1.5 points less
    // over 5,480 games (margin 1.2), and drew more. Sparing a lone move the
    // power, as no choice, scored no better.
    if (!root_side_moves) all *= std::sqrt(std::sqrt(all));
    return root_side_moves ? 1.0 - all : all;
}

float root_move_promise(int32_t proof, int32_t disproof) {
    const float p = static_cast<float>(proof), d = static_cast<float>(disproof);
    // Suicide: the plain ratio drifts into slowly lost middle games, where
    // the opponent's deeper search finds its win first; leaning towards the
    // moves nearest a proof of our own scored better in matches. It does in
    // the opening too, where no proof is near: the plain ratio and no chance
    // for the first four or seven moves scored five to six points lower.
    if (rules().proof_weighs_chances) return d / (p * p);
    return d / p;
}

RootVerdict proof_root_verdict(Move* lost) {
    RootVerdict v = {root_choices.count, 0, false};
    for (int32_t i = 0; i < root_choices.count; ++i) {
        if (root_choices.moves[i].proof == 0) v.won = true;
        if (root_choices.moves[i].disproof == 0) lost[v.lost++] = root_choices.moves[i].move;
    }
    return v;
}
