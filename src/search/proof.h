// Proof-number search: proves or disproves the current position; chooses the
// move in suicide and losers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"
#include "search/request.h"
#include "search/timeman.h"

// Results of the terminal test, from the root side's point of view.
enum PNValue : uint32_t {
    PN_LOST = 0,
    PN_WON = 1,
    PN_UNKNOWN = 2,
    PN_DRAWN = 3,  // no legal move and no decision
};

constexpr int32_t PN_INFINITY = 100000000;
// Proof and disproof of a drawn or repeated node: costly both ways, so the
// search prefers other lines without ever proving anything through it.
constexpr int32_t PN_DRAW_NUMBER = 5000;

// Node memory is charged by these sizes; the search stops while the margin
// is still free, room for any single expansion.
constexpr int64_t PN_NODE_BYTES = 44;
constexpr int64_t PN_CHILD_BYTES = 4;
constexpr int64_t PN_MEMORY_MARGIN = 440000;

// The margin alone takes 10000 nodes; a smaller pool would stop before the
// first expansion, so the configured limit is raised to leave as much again.
constexpr int32_t PN_MIN_NODE_LIMIT = 20000;

// A node reference: an offset in 4-byte words from the start of pn.pool,
// which keeps a node at 44 bytes on every platform.
using PNRef = uint32_t;
constexpr PNRef PN_NONE = 0xFFFFFFFFu;

struct PNNode {
    uint32_t value : 8;         // PNValue
    uint32_t child_count : 16;  // wider than a byte: crazyhouse drops give far more than 255 children
    uint32_t expanded : 1;
    uint32_t evaluated : 1;
    int32_t proof;
    int32_t disproof;
    PNRef children;  // child_count references, in generation order
    PNRef parent;    // PN_NONE for the root
    Move move;       // from the parent; zero_move for the root
};
static_assert(sizeof(PNNode) == PN_NODE_BYTES);
static_assert(sizeof(PNRef) == PN_CHILD_BYTES);
static_assert(MOVE_LIST_SIZE < (1 << 16), "child_count must hold every generated move");

// The deepest ply at which a leaf is expanded: its children test their own
// moves one ply further, and the undo stack ends at MAX_PLY - 1.
constexpr int32_t PN_MAX_DEPTH = MAX_PLY - 2;

// The forced-win kibitz has been sent in this game. Set by the proof search,
// cleared at start-up and by "new".
extern int32_t forced_win_announced;

// The move the last proof search chose; zero_move when none. Written by the
// proof search; the think routine clears it when it runs none.
extern Move pn_move;

// The running (or last) proof search's tree, written by it.
struct ProofTree {
    // Node memory: the root in front, then the charged bytes. Allocated and
    // released by proof_search.
    uint32_t* pool;
    int64_t pool_used;
    // Keys of the current path by ply, for the repetition test. Written by
    // the descent; never cleared.
    uint32_t path_hash[MAX_PLY];
    // Counters.
    int64_t nodes;  // generated moves, plus one for the root
    int64_t size;
    int32_t iterations;
    int32_t max_depth;
    // Wall-clock start; its own, so that the think routine's search_start
    // stays untouched.
    WallClock start;
};

extern ProofTree pn;

inline PNNode* pn_node(PNRef r) { return reinterpret_cast<PNNode*>(pn.pool + r); }
inline PNNode* pn_child(const PNNode* n, int32_t i) { return pn_node(pn.pool[n->children + i]); }

// Whether the side to move in the position is the tree's root side.
int32_t root_side_to_move(const Position& pos);
// The child of the node on the board that the search follows.
PNNode* most_proving_child(const Position& pos, const PNNode* n);
// The moves the search follows from n down to the tree's frontier, written
// to line (room for MAX_PLY - 1 moves) unless it is null; returns how many.
// A proved or disproved node's line ends where the game does.
int32_t line_below(const PNNode* n, bool or_node, Move* line);

// Centiseconds since the running proof search started.
int32_t proof_elapsed_cs();

// Terminal test of the node on the current position: sets value and evaluated.
// Below the root (ply 1) it takes the node's parent to be no end of the game:
// after a move that takes nothing, it does not look for a side without pieces.
void pn_evaluate(Position& pos, PNNode* n);
// Proof and disproof of the node on the current position.
void pn_set_numbers(Position& pos, PNNode* n);
// Creates the children of a leaf in the pool, on the leaf's position.
void pn_expand(Position& pos, PNNode* leaf);

// Searches the current position, leaves it unchanged, sets pn_move and
// possibly the outcome's game_result and root colour, and prints its findings.
// It runs for time_limit centiseconds at most. With grow_to_time, a pool
// that fills before then grows for the time left, within the memory budget.
void proof_search(Position& pos, int32_t time_limit, bool grow_to_time = false);

// The think's proof search of time_limit: the pool sized from it, and the
// time left when the pool fills first spent on refining the choice; in
// suicide the move chosen is then checked by a small tree below it. Sets
// pn_move like proof_search. A win an earlier think proved is played on,
// by the move its proof kept for this position, when this think's trees
// do not prove it again.
void proof_choose_move(Position& pos, int32_t time_limit);

// Whether a fresh tree below the root move m, grown for at most time_cs,
// proves the opponent's win: the alpha-beta search does not see the long
// forcing lines this search follows. Leaves the position and pn_move as
// they were; false when no pool could be had.
bool proof_refutes_move(Position& pos, const Move& m, int32_t time_cs);

// Prints "Refuted <move>." for a root move that a tree below it proved lost.
void proof_report_refuted(const Move& m);

// The "prove" command's search of a copy of the game's position, on the
// shell's request and host, its pool
// sized from the request's proof time limit and grown when it fills first; the outcome's
// move is pn_move.
SearchOutcome prove_position(const Position& game, const SearchRequest& request, const SearchHost& host);
