// The root-move choice of the proof search: what its trees found of each
// root move, and the policy that picks among the moves proved, disproved
// and still open.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "search/kept_wins.h"
#include "search/proof.h"

// What the last search knew of the root's moves; the refinement works on
// these once the tree is released.
struct RootChoice {
    Move move;
    int32_t proof;
    int32_t disproof;
    bool refined;    // its numbers come from a tree of its own
    double chance;   // suicide: pn_win_chance of the move's node
    int64_t effort;  // proved lost: the nodes its refutation took
    int32_t plies;   // its line as the tree follows it, the move included
};

// Written by the proof search from its first tree, and by the trees that
// refine and check the choice after it.
struct RootChoices {
    RootChoice moves[MOVE_LIST_SIZE];
    int32_t count;
};

extern RootChoices root_choices;

// Keeps the figures of the root's moves from the tree. With weigh,
// suicide's chance and effort too, each a walk of the tree; without, the
// choice goes by the numbers alone.
void keep_root_choices(const PNNode* root, bool weigh);

// The root move to play from the kept figures: a proved one at once, else
// the most promising (root_move_promise); with to_refine, among the moves
// neither disproved nor refined yet. -1 when there is none.
int32_t best_choice(bool to_refine);

// A thinking line's score for a root move: a mate score by the length of
// its line when proved or disproved, else the odds of a win its numbers
// give, disproof to proof, in centipawns: 0 for even odds and 400 more for
// each tenfold in them. Suicide's chance, which its choice goes by, is no
// score to show: its products run to 0 or 1 as the tree grows, towards the
// side that is not the tree's root side, while the odds hold steady.
int32_t choice_score(const RootChoice& c);

// A fresh search that did not prove the win again plays the kept move, if
// it is among the root's moves and the search did not find it lost: sets
// pn_move and says so.
bool play_kept_win(const KeptWinMove& kept);

// How promising an unproved root move is, from its proof and disproof
// numbers (proof above 0): the move with the largest figure is played, and
// refined first; in suicide only between moves of equal pn_win_chance.
// Suicide divides by the proof number squared, the other variants by the
// proof number.
float root_move_promise(int32_t proof, int32_t disproof);

// Suicide's chance of a win at a node of the tree, for the root side, which
// chooses its move: 1 when proved, 0 when disproved or at a drawn or
// repeated leaf; at any other leaf the disproof number over the sum of both,
// which the numbers a leaf starts from make m/(m+1) where the root side has
// m moves and 1/(m+1) where the opponent has; where the root side moves, the
// chance that not every child fails, and where the opponent does, that every
// child holds, as if the children were apart, each reply counted 1.25 times.
// The numbers follow the cheapest line alone; this weighs all.
double pn_win_chance(const PNNode* n, bool root_side_moves);

// What the last proof search settled among the root's moves: how many it
// had, those it proved lost (written to lost), and whether one is won.
struct RootVerdict {
    int32_t moves;
    int32_t lost;
    bool won;
};
RootVerdict proof_root_verdict(Move* lost);
