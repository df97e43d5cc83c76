#include "search/verify.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/position.h"
#include "search/proof.h"
#include "search/request.h"
#include "search/root_choice.h"
#include "search/search.h"

namespace {

// The share of the time for the move one check may take.
constexpr int64_t LOSERS_CHECK_PERCENT = 15;
// Below this a check is not worth starting.
constexpr int32_t VERIFY_MIN_TIME = 2;

// Legal root moves the rule allows and the alpha-beta search has not been
// told to leave out.
int32_t open_root_moves(Searcher& s) {
    Position& pos = s.pos;
    Move list[MOVE_LIST_SIZE];
    const int32_t n = generate_allowed_moves(pos, list);
    int32_t open = 0;
    for (int32_t i = 0; i < n; ++i)
        if (move_is_legal(pos, list, i) && !root_excluded_move(s, list[i])) ++open;
    return open;
}

}  // namespace

bool alpha_beta_takes_over(Searcher& s) {
    const RootVerdict v = proof_root_verdict(s.root_excluded);
    if (v.won || v.moves - v.lost < 2) return false;
    s.root_excluded_count = v.lost;
    return true;
}

// Losers games are mostly lost by one move that starts a long forcing line
// of the opponent's, beyond the alpha-beta search's horizon; a small proof
// tree below the move often proves that win in a few thousand nodes. A
// refuted move is left out and the alpha-beta search chooses again in the
// time left, as a fresh think of that time, until a choice holds, the time
// is spent or the refuted move is the last one open.
DeepeningResult verified_losers_choice(Searcher& s, DeepeningResult r, WallClock think_start, int32_t full,
                                       const Move* root_moves, int32_t root_count, int32_t saved_ep) {
    Position& pos = s.pos;
    for (;;) {
        const int32_t left = full - cs_between(think_start, search_host.wall_clock());
        const int32_t check = std::min<int32_t>(left, static_cast<int32_t>(full * LOSERS_CHECK_PERCENT / 100));
        // A mate the alpha-beta search sees needs no check.
        if (check < VERIFY_MIN_TIME || same_move(r.best, zero_move) || r.score > MATE_REPORTED ||
            search_host.input_pending())
            break;
        if (!proof_refutes_move(pos, r.best, check)) break;
        proof_report_refuted(r.best);
        if (open_root_moves(s) < 2) break;
        pos.ep_square = saved_ep;
        s.root_excluded[s.root_excluded_count++] = r.best;
        const int32_t rest = full - cs_between(think_start, search_host.wall_clock());
        if (rest < VERIFY_MIN_TIME) break;
        const int32_t budget = static_cast<int32_t>(int64_t{rest} * (100 - LOSERS_VERIFY_PERCENT) / 100);
        const DeepeningResult again =
            iterative_deepening(s, search_host.wall_clock(), budget, root_moves, root_count, saved_ep);
        pos.ep_square = saved_ep;
        if (again.background_interrupted || again.no_legal_move) break;
        r.best = again.best;
        r.score = again.score;
    }
    return r;
}
