// The searcher: everything a search writes as it runs, node by node and
// iteration by iteration, its position included, in one struct that the searches take by
// reference. What they only read (the rules, the piece values, the
// evaluation tables, the request and the time budget) stays shared.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"

// Counters of pruning and extensions, printed by the shell after a think.
struct SearchStats {
    int32_t null_tries, null_cuts, threat_extensions;
    int32_t delta_tries, delta_cuts;
    long check_extensions, razor_drops, razor_material;
    int32_t fail_highs, first_move_fail_highs, drop_cuts;
};

// Which alpha-beta search runs. The classic one searches every legal
// move to full depth and is kept exact, so that its play and counts can be
// reproduced; the selective one reduces and prunes on top of it and is the
// default.
enum SearchMode : int32_t {
    SEARCH_SELECTIVE = 0,
    SEARCH_CLASSIC = 1,
};

// Aligned to a cache line, so that what one thread's searcher writes at
// every node shares no line with another thread's data.
struct alignas(64) Searcher {
    // The position searched: a copy of the game's, taken at the start of a
    // think, so that a search never touches the game record's own.
    Position pos = {};
    // Copied from the request at the start of a think; read at every node.
    SearchMode mode = SEARCH_SELECTIVE;
    // 0 for the main searcher; a helper thread's number otherwise. A helper
    // polls the helpers' stop flag instead of input and the clock, prints
    // nothing and leaves the search's outcome alone.
    int32_t helper_index = 0;
    // A helper's stop flag, shared by all helpers; null for the main searcher.
    const std::atomic<int32_t>* stop_flag = nullptr;
    // Nodes of the full-width search and of the capture search.
    int64_t nodes = 0;
    int64_t qnodes = 0;
    // The deepest ply a node of the think stood at, the capture search's
    // included (the root is ply 1); read by the front ends' reports.
    int32_t deepest_ply = 0;
    // Set when the host reports waiting input or the time is up; cleared at
    // the start of every root search.
    int32_t stopped = 0;
    SearchStats stats = {};

    // Principal variation by ply; row 1 is the root's line.
    Move pv_table[MAX_PLY][MAX_PLY] = {};
    int32_t pv_length[MAX_PLY] = {};
    // The move that led from ply p - 1 to ply p, recorded right after each
    // make_move.
    Move move_path[MAX_PLY] = {};

    // Set by the root search at its start; move ordering clears it at the
    // first node that does not find the previous line's move.
    int32_t follow_pv = 0;
    // Success counters by from and target square; drops share row 0.
    uint32_t history[BOARD_SQUARES][BOARD_SQUARES] = {};
    // Three killers per ply with their success counts.
    Move killer1[MAX_PLY] = {}, killer2[MAX_PLY] = {}, killer3[MAX_PLY] = {};
    int32_t killer1_count[MAX_PLY] = {}, killer2_count[MAX_PLY] = {}, killer3_count[MAX_PLY] = {};

    // The current iteration (1 to 40).
    int32_t iteration_depth = 1;
    // Best score of the current root search and the root-list index of its
    // move, -1 at the start of a think.
    int32_t root_score = 0;
    int32_t root_best_index = -1;
    // Set when a root search stopped before any root move was searched to
    // the end; such a search has no result.
    int32_t root_fail = 0;
    // The last iteration completed without a stop.
    int32_t last_depth = 0;
    // Root moves the search leaves out: those the proof search proved lost.
    Move root_excluded[MOVE_LIST_SIZE] = {};
    int32_t root_excluded_count = 0;
};

// The searcher of every think; the shell reads its counts after one, and
// the input poll its progress during one.
extern Searcher main_searcher;
