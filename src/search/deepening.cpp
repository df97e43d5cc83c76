#include "search/deepening.h"

#include "board/attacks.h"
#include "board/position.h"
#include "board/rules.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/request.h"
#include "search/search.h"

namespace {

constexpr int32_t MAX_ITERATION = 40;
// Wider than any score, so that a window built on it can never be missed.
constexpr int32_t BEYOND_MATE = MATE_SCORE + 1;
// An interrupted iteration may stand in for a finished one unless it fell
// by more than this.
constexpr int32_t STOPPED_DROP_LIMIT = 50;
constexpr int32_t LOST_ANYWAY = -900000;

// The first legal move of the list, zero_move when there is none.
Move first_legal_move(Position& pos, const Move* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (move_is_legal(pos, list, i)) return list[i];
    return zero_move;
}

// One iteration with its aspiration window and re-searches. Returns the
// move of the last root search; *refused tells whether its window held.
Move search_iteration(Searcher& s, int32_t prev, bool* refused) {
    const int32_t w = rules().aspiration_window;
    const int32_t wide = rules().aspiration_wide;
    const int32_t depth = s.iteration_depth;
    Move m = search_root(s, prev - w, prev + w, depth);
    bool fail = false;
    if (s.root_score <= prev - w) {
        fail = true;
        if (!s.stopped) {
            const int32_t found = s.root_score;
            m = search_root(s, found - wide, found + 1, depth);
            if (s.root_score > found - wide) {
                if (!s.stopped) fail = false;
                if (s.root_score >= found + 1 && !s.stopped) {
                    m = search_root(s, -MATE_SCORE, MATE_SCORE, depth);
                    if (!s.stopped) fail = false;
                }
            } else if (!s.stopped) {
                m = search_root(s, -BEYOND_MATE, found + 1, depth);
                if (s.root_score > -BEYOND_MATE && !s.stopped) fail = false;
            }
        }
    } else if (s.root_score >= prev + w && !s.stopped) {
        const int32_t found = s.root_score;
        m = search_root(s, found - 1, found + wide, depth);
        if (s.root_score >= found + wide && !s.stopped) {
            m = search_root(s, s.root_score - 1, BEYOND_MATE, depth);
        } else if (s.root_score <= found - 1 && !s.stopped) {
            fail = true;
        }
    }
    *refused = fail;
    return m;
}

}  // namespace

void helper_deepening(Searcher& s) {
    const int32_t saved_ep = s.pos.ep_square;
    const int32_t limit = search_request.depth_limit;
    const int32_t deepest = limit > 0 && limit < MAX_ITERATION ? limit : MAX_ITERATION;
    int32_t prev = 0;
    s.root_score = 0;
    for (s.iteration_depth = 1 + s.helper_index % 2; s.iteration_depth <= deepest; ++s.iteration_depth) {
        bool refused = false;
        search_iteration(s, prev, &refused);
        s.pos.ep_square = saved_ep;
        if (s.stopped) return;
        if (!s.root_fail && !refused) prev = s.root_score;
        clear_killer_counts(s);
    }
}

DeepeningResult iterative_deepening(Searcher& s, WallClock start, int32_t budget_cs, const Move* root_moves,
                                    int32_t root_count, int32_t saved_ep) {
    Position& pos = s.pos;
    search_start = start;
    time_for_move = budget_cs;
    DeepeningResult r{zero_move, 0, false, false, 0};
    bool accepted = false;
    Move last_complete = zero_move;
    int32_t prev = 0;
    s.root_score = 0;
    const int32_t limit = search_request.depth_limit;
    const int32_t deepest = limit > 0 && limit < MAX_ITERATION ? limit : MAX_ITERATION;
    for (s.iteration_depth = 1; s.iteration_depth <= deepest;) {
        const int32_t now = elapsed_cs();
        if (now > 2.0 / 3.0 * time_for_move && s.iteration_depth > 2) break;
        r.summary_cs = now;

        bool refused = false;
        const Move m = search_iteration(s, prev, &refused);
        pos.ep_square = saved_ep;
        if (!s.stopped && !same_move(m, zero_move)) last_complete = m;

        if (search_host.input_pending() && s.iteration_depth > 1) {
            if (search_request.pondering) {
                r.background_interrupted = true;
                return r;
            }
            if (!search_request.go_fast) break;
        }
        if (!s.root_fail && !refused) {
            if (s.stopped && s.root_score < prev - STOPPED_DROP_LIMIT && s.root_score > LOST_ANYWAY) break;
            if (s.root_score == -MATE_SCORE) {
                r.no_legal_move = true;
                return r;
            }
            accepted = true;
            r.best = m;
            prev = r.score = s.root_score;
            build_pv_string(s);
            if (!s.stopped) s.last_depth = s.iteration_depth;
            if (s.iteration_depth >= 2) post_thinking(s, s.root_score);
            if (prev > MATE_REPORTED && MATE_SCORE - s.root_score < s.iteration_depth) break;
        }
        if (s.stopped) break;
        clear_killer_counts(s);
        ++s.iteration_depth;
    }
    // Every iteration may have been refused; a legal move is still owed.
    if (!accepted) {
        r.best = same_move(last_complete, zero_move) ? first_legal_move(pos, root_moves, root_count) : last_complete;
        r.score = 0;
    }
    return r;
}
